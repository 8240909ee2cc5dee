#pragma once

#include "model/shared_bytes.h"
#include "model/ticket_layout.h"

#include <array>
#include <string>

namespace ombrel::model {
class LayoutWriter;
}

namespace ombrel::files {

// The layout file's records, each ended by a carriage return, in this order: the row and
// column positions of rows 0 to 18, their fonts, heights, widths, scale-downs, rotations
// and texts, then dpi, tlength, twidth and encoding, then the graphic data of rows 0 to 18.
inline constexpr int kLayoutRecordCount = 8 * model::kFieldRowCount + 4 + model::kFieldRowCount;
inline constexpr char kRecordEnd = '\r';

// The members a layout file holds, nothing else: inc, copies, ip_address, usb, the 20th
// graphics entry and the working values are not saved and a restore leaves them alone.
// A place the file gives nothing for is empty (positions 0, texts and graphics empty).
struct LayoutFileContent
{
    template <typename T> using PerRow = std::array<T, model::kFieldRowCount>;

    PerRow<int> row{};
    PerRow<int> column{};
    PerRow<std::string> font;
    PerRow<std::string> height;
    PerRow<std::string> width;
    PerRow<std::string> sd;
    PerRow<std::string> rot;
    PerRow<std::string> msg;
    std::string dpi;
    std::string tlength;
    std::string twidth;
    std::string encoding;
    PerRow<model::SharedBytes> graphics;

    friend bool operator==(const LayoutFileContent&, const LayoutFileContent&) = default;
};

// The saved members of a layout (graphic data shared, not copied).
LayoutFileContent layoutFileContentOf(const model::TicketLayout& layout);

// Writes every member of the content through the writer, in the order of the file's
// records: all row positions, all column positions, the fonts, and so on to the graphics.
void writeLayoutFileContent(const LayoutFileContent& content, model::LayoutWriter& writer);

} // namespace ombrel::files
