#pragma once

#include "model/layout_schema.h"
#include "model/saved_layout.h"
#include "model/ticket_layout.h"

namespace ombrel::model {
class LayoutWriter;
}

namespace ombrel::files {

// The layout file's records, each ended by a carriage return, in the order of the layout
// schema's members (model/layout_schema.h): the row and column positions of rows 0 to 18,
// their fonts, heights, widths, scale-downs, rotations and texts, then dpi, tlength, twidth
// and encoding, then the graphic data of rows 0 to 18.
inline constexpr int kLayoutRecordCount = model::layoutRecordCount();
inline constexpr char kRecordEnd = '\r';

// The members a layout file holds, nothing else (see model/saved_layout.h).
using LayoutFileContent = model::SavedLayout;

// The saved members of a layout (graphic data shared, not copied).
LayoutFileContent layoutFileContentOf(const model::TicketLayout& layout);

// Writes every member of the content through the writer, in the order of the file's
// records: all row positions, all column positions, the fonts, and so on to the graphics.
void writeLayoutFileContent(const LayoutFileContent& content, model::LayoutWriter& writer);

} // namespace ombrel::files
