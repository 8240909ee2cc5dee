#include "symbology.h"

#include "model/keyword.h"

#include <array>

namespace ombrel::generator {

namespace {

constexpr std::array<Symbology, 8> kSymbologies{{
    {"I25", "<f", ">:", ":", true},
    {"UPC", "<u", ">", "", true},
    {"EAN13", "<e", ">", "", true},
    {"code39", "<n", ">*", "*", true},
    {"code128", "<o", ">^", "^", true},
    {"QR4", "<QR4>", "{", "}", false},
    {"QR6", "<QR6>", "{", "}", false},
    {"QR8", "<QR8>", "{", "}", false},
}};

// Characters first to last - 1 of a UTF-8 text (counted from 0); as many as it has.
std::string_view characters(std::string_view text, std::size_t first, std::size_t last)
{
    std::size_t index = 0;
    std::size_t begin = text.size();
    std::size_t end = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (!startsCharacter)
            continue;
        if (index == first)
            begin = i;
        if (index == last) {
            end = i;
            break;
        }
        ++index;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

} // namespace

const Symbology* findSymbology(std::string_view font)
{
    for (const Symbology& symbology : kSymbologies) {
        if (model::equalsIgnoreCase(font, symbology.font))
            return &symbology;
    }
    return nullptr;
}

std::string_view orientationLetter(std::string_view rot)
{
    if (rot == "0" || rot == "180")
        return "P";
    if (rot == "-90" || rot == "+90")
        return "L";
    return {};
}

std::string barcodeData(const Symbology& symbology, std::string_view text)
{
    std::string data;
    if (symbology.font == "UPC") {
        data.append("J").append(characters(text, 0, 6));
        data.append("K").append(characters(text, 6, 12)).append("L");
    } else if (symbology.font == "EAN13") {
        data.append(characters(text, 0, 1)).append("J").append(characters(text, 1, 7));
        data.append("K").append(characters(text, 7, 13)).append("L");
    } else {
        data.assign(text);
    }
    return data;
}

} // namespace ombrel::generator
