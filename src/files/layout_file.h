#pragma once

#include "model/ticket_layout.h"

#include <string>
#include <string_view>

namespace ombrel::model {
class LayoutWriter;
}

namespace ombrel::files {

// A layout as a file holds it: the members the file saves, read from its bytes, the
// numbering its numbering records hold (serial, copies, increments; layout_numbering.h),
// and every other member (printer address, print route, picture size) at its initial
// value. Any bytes give a layout; see readLayoutFile for how odd files read.
model::TicketLayout layoutFromFile(std::string_view bytes);

// The bytes of the file that saves the layout: its 175 records, then its numbering records
// when it numbers.
std::string fileFromLayout(const model::TicketLayout& layout);

// Writes the members a layout file saves, from `layout`, through the writer in the order of
// the file's records. Members the file does not hold are left alone, as a restore leaves
// them.
void writeSavedMembers(const model::TicketLayout& layout, model::LayoutWriter& writer);

} // namespace ombrel::files
