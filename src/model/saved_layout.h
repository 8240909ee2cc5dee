#pragma once

#include "shared_bytes.h"
#include "ticket_layout.h"

#include <array>
#include <string>

namespace ombrel::model {

// The members a layout file holds, nothing else: inc, copies, ip_address, usb, the 20th
// graphics entry and the working values are not saved and a restore leaves them alone.
// A place the file gives nothing for is empty (positions 0, texts and graphics empty).
// Its members are those of the layout schema (layout_schema.h), which says where each lies.
struct SavedLayout
{
    template <typename T> using PerRow = std::array<T, kFieldRowCount>;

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
    PerRow<SharedBytes> graphics;

    friend bool operator==(const SavedLayout&, const SavedLayout&) = default;
};

} // namespace ombrel::model
