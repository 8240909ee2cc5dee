#pragma once

#include <string>
#include <string_view>

namespace ombrel::merge {

// Text from outside (a value, a column name, a file name) as a message quotes it: control
// characters, which a terminal or a printer would obey, are written out as "\x1b" instead.
// C0 (0x00 to 0x1F, tab and line ends included, so that a message stays one line), DEL and
// the C1 controls U+0080 to U+009F (written "\u009b") are escaped; every other byte is
// kept as it is. A backslash is kept too: the escapes are for reading, not for decoding.
std::string shownText(std::string_view text);

// Whether the byte is a C0 control character other than tab, or DEL: what a value carrying
// it into a job or a message could make a printer or a terminal do.
constexpr bool isControlByte(unsigned char byte)
{
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

} // namespace ombrel::merge
