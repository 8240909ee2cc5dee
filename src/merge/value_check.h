#pragma once

#include "model/font_table.h"
#include "model/ticket_layout.h"

#include <optional>
#include <string>
#include <string_view>

namespace ombrel::merge {

// Why a value from the data would change what the job does once it lands in row `index`
// (0 to 17) of the layout, or none. Data from outside only fills a text; it must not act
// as commands. Refused are:
// - "<" and ">" in any row's text: they begin and end a printer command;
// - in a barcode or 2D-code row, the character that ends the code's data ("}" of a 2D code,
//   "^" of code 128, "*" of code 39, ":" of I25), after which the printer reads commands;
// - in a barcode row, characters its symbology cannot carry, as the font table says (digits
//   only for I25, UPC and EAN13);
// - a "~" that ends the filled text (`ends_text`), which makes the row a copy counter that
//   prints a number instead of the text.
// A graphic row prints no text: nothing is refused there.
//
// Made once for a row and asked for every value of every record, so the row's font is
// looked up once and a message is made only for a value that is refused.
class ValueCheck
{
public:
    ValueCheck(const model::FieldRow& row, int index);

    std::optional<std::string> problem(std::string_view value, bool ends_text) const;

private:
    const model::FontEntry* font_;
    int index_;
};

} // namespace ombrel::merge
