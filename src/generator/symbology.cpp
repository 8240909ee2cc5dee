/*
 * Puts the UPC and EAN-13 guard letters around groups of characters of the barcode data, counting
 * characters, not bytes, so that a multi-byte UTF-8 character stays whole. A group past the end of
 * the text comes out empty or shortened, and the guard letters are written anyway.
 */
#include "symbology.h"

#include "model/unicode_text.h"

namespace ombrel::generator {

namespace {

// Characters first to last - 1 of a UTF-8 text (counted from 0); as many as it has.
std::string_view characters(std::string_view text, std::size_t first, std::size_t last)
{
    std::size_t index = 0;
    std::size_t begin = text.size();
    std::size_t end = text.size();
    // Continuation bytes are skipped, so `index` counts only characters.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (model::isUtf8Continuation(text[i]))
            continue;
        if (index == first)
            begin = i;
        if (index == last) {
            end = i;
            break;
        }
        ++index;
    }
    // When the text ends before `last`, `end` stays at its size, so the group runs to the end of
    // the text. An 11-character UPC text "12345678901" gives "J123456K78901L".
    return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

} // namespace

std::string barcodeData(const model::Symbology& symbology, std::string_view text)
{
    std::string data;
    if (symbology.rewrite == model::DataRewrite::UpcGuards) {
        data.append("J").append(characters(text, 0, 6));
        data.append("K").append(characters(text, 6, 12)).append("L");
    } else if (symbology.rewrite == model::DataRewrite::Ean13Guards) {
        data.append(characters(text, 0, 1)).append("J").append(characters(text, 1, 7));
        data.append("K").append(characters(text, 7, 13)).append("L");
    } else {
        data.assign(text);
    }
    return data;
}

} // namespace ombrel::generator
