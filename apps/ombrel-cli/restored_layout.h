#pragma once

#include "model/ticket_layout.h"

#include <string_view>

namespace ombrel::cli {

// The layout an editor window holds after restoring a layout file of these bytes: what the
// file holds, as the window's controls take it, and the window's start values for the rest
// (copies "1", empty increments, the initial values of TicketLayout).
//
// The controls do not take every text as it stands, and the window generates from what
// they hold:
// - heights, widths and the scale-down keep the digits that fit their input masks ("00",
//   "00" and "0"), the ticket width and length what fits "0.000";
// - fonts, rotations, texts, the resolution and the encoding lose their line breaks;
// - bytes that begin no UTF-8 character become U+FFFD, one for each byte;
// - texts without a length limit of their own end after 32,767 UTF-16 units.
model::TicketLayout restoredLayout(std::string_view fileBytes);

} // namespace ombrel::cli
