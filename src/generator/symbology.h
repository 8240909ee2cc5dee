#pragma once

#include "model/font_table.h"

#include <string>
#include <string_view>

namespace ombrel::generator {

// The data as the printer wants it: "UPC" and "EAN13" get their J, K and L guard letters
// around the character groups; other symbologies keep the text as it is.
std::string barcodeData(const model::Symbology& symbology, std::string_view text);

} // namespace ombrel::generator
