#pragma once

#include "model/ticket_layout.h"

#include <string_view>

namespace ombrel::cli {

// The layout an editor window holds after restoring a layout file of these bytes: what the
// file holds, as the window's controls take it, and the window's start values for the rest
// (copies "1", empty increments, the initial values of TicketLayout).
//
// The controls take each member by its input rule in the layout schema
// (model/layout_schema.h), and the window generates from what they hold: masks keep the
// digits that fit, one-line texts lose their line breaks, bytes that begin no UTF-8
// character become U+FFFD, texts end at their control's or the window's length bound, and
// no position is below 0.
model::TicketLayout restoredLayout(std::string_view fileBytes);

} // namespace ombrel::cli
