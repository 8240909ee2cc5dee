#pragma once

#include <string>
#include <string_view>

namespace ombrel::preview {

// The byte encoding of a text the preview draws.
enum class TextEncoding
{
    Utf8,
    Windows1252,
};

// The encoding the layout's `encoding` setting asks for: Windows-1252 for "ANSI" (letter
// case ignored), UTF-8 for anything else.
TextEncoding previewEncoding(std::string_view setting);

// A UTF-8 text in Windows-1252. A character that code page lacks, and a byte that starts
// no valid UTF-8 sequence, become "?".
std::string utf8ToWindows1252(std::string_view utf8);

// A Windows-1252 text in UTF-8. The five bytes the code page leaves undefined map to the
// control characters of the same number.
std::string windows1252ToUtf8(std::string_view bytes);

// The character a Windows-1252 byte stands for.
char32_t windows1252Character(unsigned char byte);

// The text with every byte that starts no valid UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(std::string_view text);

// Converts a layout text (UTF-8) into `encoding`.
std::string encodeText(std::string_view utf8, TextEncoding encoding);

// The number of characters of a UTF-8 text; a stray byte counts as one.
std::size_t characterCount(std::string_view utf8);

} // namespace ombrel::preview
