#pragma once

#include "model/font_table.h"

#include <string>
#include <string_view>

namespace ombrel::generator {

// "P" for rotation "0" and "180", "L" for "-90" and "+90", empty for anything else.
std::string_view orientationLetter(std::string_view rot);

// The data as the printer wants it: "UPC" and "EAN13" get their J, K and L guard letters
// around the character groups; other symbologies keep the text as it is.
std::string barcodeData(const model::Symbology& symbology, std::string_view text);

} // namespace ombrel::generator
