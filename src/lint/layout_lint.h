#pragma once

#include "finding.h"

#include "model/ticket_layout.h"

#include <cstdint>
#include <vector>

namespace ombrel::lint {

// Everything in the layout that will print wrong, for the copies its copies text asks for,
// in row order. Rows 0 to 17 are checked, as they are the ones printed; a row that prints
// nothing (an empty text that is no counter) is left alone. Checked are:
// - where a field starts: within the row and column positions the printer reaches on this
//   ticket, as the window's sliders allow them after an edit of the ticket's size;
// - barcode and 2D-code data, copy by copy: what its symbology can encode, as the font
//   table says;
// - graphic rows: an imported graphic, and one that stays on the ticket (the picture's width
//   along the column positions, its height along the row positions, as the preview draws
//   it);
// - "~" counters: later copies that print more characters than the first, and text beyond
//   the whole number the counter begins with (leading zeros, words, a fraction), which a
//   counter does not print.
// - increments: a text that is more than the whole number an increment prints (words,
//   leading zeros), which the increment drops from the second copy on; ${serial:N} keeps
//   them;
// - a character above code 127 in a row of a resident font that cannot print it (F2 to F12),
//   typed or merged, in the words the window uses when it drops such characters typed;
// - the system's placeholders: a ${serial:x} or ${date:} that is not well-formed and
//   prints as it stands.
// A text that takes values from a merge's data ("${NAME}") is not known yet: its data and
// counter are checked once the values are in, on the merged layout.
//
// `first_copy` is the number of the layout's first ticket in a longer run (a merge's
// record after others): copy k prints what ticket first_copy + k of one pass would.
std::vector<Finding> lintLayout(const model::TicketLayout& layout, std::int64_t first_copy = 0);

} // namespace ombrel::lint
