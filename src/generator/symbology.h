#pragma once

#include <string>
#include <string_view>

namespace ombrel::generator {

// The command pieces of one barcode or 2D-code symbology.
struct Symbology
{
    std::string_view font;   // font text that selects it
    std::string_view start;  // "<n" for code39, "<QR6>" for QR6, ...
    std::string_view prefix; // before the data
    std::string_view suffix; // after the data
    bool barcode;            // barcodes carry an orientation letter and a height; 2D codes not
};

// The symbology named by a font text (letter case ignored), or nullptr.
const Symbology* findSymbology(std::string_view font);

// "P" for rotation "0" and "180", "L" for "-90" and "+90", empty for anything else.
std::string_view orientationLetter(std::string_view rot);

// The data as the printer wants it: "UPC" and "EAN13" get their J, K and L guard letters
// around the character groups; other symbologies keep the text as it is.
std::string barcodeData(const Symbology& symbology, std::string_view text);

} // namespace ombrel::generator
