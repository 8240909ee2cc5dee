#pragma once

#include "model/ticket_layout.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrel::files {

// The layout file's numbering records: what a numbered layout needs to go on numbering
// from the file, kept in records after the 175 the layout file has always held, which every
// reader of the format ignores. They are written only for a layout that numbers (a
// ${serial} in a row's text, a serial that does not start at 1 or step by 1, or a row with an
// increment), so that the file of any other layout keeps its bytes; a file without them
// reads as before.
//
// Each record is "NAME=VALUE", ended by a carriage return like every record, after one
// record "numbering=1" that says they follow:
//   serial-next=101   the number the next ticket's ${serial} prints
//   serial-step=1     how much each ticket adds
//   copies=5          the copies text
//   inc.5=1           the increment text of row 5 (rows counted from 1), for every row that
//                     has one
// A reader takes what it knows and ignores the rest: an unknown name, a value that is no
// whole number for the serial, a row beyond 19, and everything when the first record after
// the 175th is not "numbering=1".

// True when the layout numbers, and its file holds numbering records.
bool usesNumbering(const model::TicketLayout& layout);

// The numbering records of the layout, each ended by a carriage return; empty for a layout
// that does not number.
std::string numberingRecords(const model::TicketLayout& layout);

// Reads the numbering records of `bytes`, the file's bytes after its 175 records, into the
// layout; leaves the layout alone where they say nothing.
void readNumberingRecords(std::string_view bytes, model::TicketLayout& layout);

// The file's bytes with the numbering records of `layout` in place of those it has: its 175
// records byte for byte as they are, then the layout's numbering records. Only the
// numbering of `layout` is used.
std::string withNumberingRecords(std::string_view file, const model::TicketLayout& layout);

} // namespace ombrel::files
