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

// Appends the UTF-8 bytes of a character (a surrogate or a value beyond U+10FFFF as U+FFFD).
void appendUtf8(std::string& out, char32_t character);

// The character a Windows-1252 byte stands for. The five bytes the code page leaves
// undefined stand for the control characters of the same number.
char32_t windows1252Character(unsigned char byte);

} // namespace ombrel::model
