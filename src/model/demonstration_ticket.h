#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ombrel::model {

class LayoutWriter;
struct TicketLayout;

// The resident font that follows f in the demonstration ticket ("F2" -> "F9" -> "F3" ->
// "F11" -> "F10" -> "F6" -> "F12" -> "RTF1"); none after "RTF1".
std::optional<std::string> nextDemonstrationFont(std::string_view f);

// Writes the demonstration ticket that every run starts with, member by member in the
// order the window's opening step sets them: the fonts by their successor chain in rows
// 0 to 7, then the rotations in rows 8 to 10 and the code39 barcode in row 11.
void writeDemonstrationTicket(LayoutWriter& writer);

// A new layout holding the demonstration ticket.
TicketLayout demonstrationTicketLayout();

} // namespace ombrel::model
