#pragma once

#include "model/font_table.h"

#include <string>
#include <string_view>

namespace ombrel::jobreader {

// What follows the ">" of a barcode start up to its data (":" for interleaved 2 of 5, "*"
// for code 39, "^" for code 128, nothing for UPC and EAN-13) and what closes the data (the
// same marks, and "L" for UPC and EAN-13, whose data ends in its last guard mark).
std::string_view dataOpening(const model::Symbology& symbology);
std::string_view dataClosing(const model::Symbology& symbology);

struct UnframedData
{
    std::string data;
    bool well_framed = true; // the guard marks stood where the symbology puts them
};

// The data of a barcode as received between its opening and its closing marks, with UPC
// and EAN-13 guard marks J and K taken out: "J123456K789012" gives 123456789012 and
// "1J234567K890128" gives 1234567890128. Other symbologies keep their data as it is.
UnframedData unframeData(const model::Symbology& symbology, std::string_view framed);

} // namespace ombrel::jobreader
