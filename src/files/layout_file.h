#pragma once

#include "model/ticket_layout.h"

#include <string>
#include <string_view>

namespace ombrel::model {
class LayoutWriter;
}

namespace ombrel::files {

// A layout as a file holds it: the members the file saves, read from its bytes, and every
// other member (increments, copies, printer address, print route, picture size) at its
// initial value. Any bytes give a layout; see readLayoutFile for how odd files read.
model::TicketLayout layoutFromFile(std::string_view bytes);

// The bytes of the file that saves the layout.
std::string fileFromLayout(const model::TicketLayout& layout);

// Writes the members a layout file saves, from `layout`, through the writer in the order of
// the file's records. Members the file does not hold are left alone, as a restore leaves
// them.
void writeSavedMembers(const model::TicketLayout& layout, model::LayoutWriter& writer);

} // namespace ombrel::files
