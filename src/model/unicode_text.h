#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrel::model {

// One character read from UTF-8 text.
struct Utf8Character
{
    static constexpr char32_t kInvalid = 0xFFFFFFFF;

    char32_t code_point = kInvalid; // kInvalid when no valid sequence starts here
    std::size_t length = 1;         // bytes it takes; a byte that begins nothing takes one
};

// Decodes the UTF-8 sequence at `at`, refusing overlong forms, surrogates and values beyond
// U+10FFFF.
Utf8Character decodeUtf8At(std::string_view text, std::size_t at);

// The offset of the first byte of `text` that begins no valid UTF-8 sequence, as
// decodeUtf8At reads them; std::string_view::npos when all of it is valid.
std::size_t firstInvalidUtf8(std::string_view text);

// The text with every byte that begins no valid sequence written as \xHH, for a message
// that quotes bytes which are not text (a file name, say).
std::string escapeInvalidUtf8(std::string_view text);

// Text cut into characters without decoding it: every byte but a continuation byte
// (10xxxxxx) begins a character. A cut there never splits a valid sequence, a stray byte is a
// character of its own and a stray continuation byte stays with the one before it; and any
// byte tells whether it begins one, so a position can be found from anywhere in a long text,
// backwards too.
constexpr bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The UTF-16 units of the character that begins with this byte, cut as above: two for the
// lead of a four-byte sequence (0xF0 and above), which lies outside the basic plane; one
// otherwise.
constexpr std::size_t utf16UnitsBegunBy(char lead)
{
    return static_cast<unsigned char>(lead) >= 0xF0 ? 2 : 1;
}

// The UTF-16 units of a UTF-8 text, cut as above.
std::size_t utf16Length(std::string_view utf8);

// Appends the UTF-8 bytes of a character (a surrogate or a value beyond U+10FFFF as U+FFFD).
void appendUtf8(std::string& out, char32_t character);

// The character a Windows-1252 byte stands for. The five bytes the code page leaves
// undefined stand for the control characters of the same number.
char32_t windows1252Character(unsigned char byte);

} // namespace ombrel::model
