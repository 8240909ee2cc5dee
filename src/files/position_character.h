#pragma once

#include <string>
#include <string_view>

namespace ombrel::files {

// A layout file holds a slider position as the one character whose code point is the
// position, UTF-8 encoded (65 is "A", 300 the two bytes 0xC4 0xAC).
//
// Positions that are no Unicode character (the surrogate range 0xD800 to 0xDFFF and
// everything above 0x10FFFF) are written with the same bit pattern stretched as UTF-8 was
// first drawn up, in up to six bytes, so that every position from 0 to the largest int
// comes back. A negative position has no character and is written as 0.
void appendPositionCharacter(std::string& out, int position);

// True when the piece is one position character as written above, or the carriage return
// that position 13 is written as.
bool isOnePositionCharacter(std::string_view piece);

// A row position piece: the sum of the code points of its characters, 0 when empty.
// A byte that begins no well-formed sequence counts as its own value, as it would in a
// single-byte file. The sum stops at the largest int.
int rowPositionOf(std::string_view piece);

// A column position piece: the code point of its last character, 0 when empty.
int columnPositionOf(std::string_view piece);

} // namespace ombrel::files
