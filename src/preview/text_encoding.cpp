/*
 * Converts between layout texts held as UTF-8 and the Windows-1252 bytes the preview may draw,
 * with the model's decoder and byte table doing the work for each character. On the way to
 * Windows-1252, characters that have no byte and undecodable input both become '?'. validUtf8
 * instead replaces bad bytes with U+FFFD.
 */
#include "text_encoding.h"

#include "model/keyword.h"
#include "model/unicode_text.h"

namespace ombrel::preview {

namespace {

using model::appendUtf8;

// Characters of the bytes 0x80 to 0x9F that differ from Latin-1.
char windows1252HighByte(char32_t c)
{
    // A linear search over the 32 bytes, reached only for characters outside the ranges passed
    // through unchanged.
    for (int byte = 0x80; byte <= 0x9F; ++byte) {
        if (model::windows1252Character(static_cast<unsigned char>(byte)) == c)
            return static_cast<char>(byte);
    }
    return '?';
}

char windows1252Byte(char32_t c)
{
    // These code points equal their byte, so U+00E9 becomes the byte 0xE9.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    return windows1252HighByte(c);
}

} // namespace

TextEncoding previewEncoding(std::string_view setting)
{
    return model::equalsIgnoreCase(setting, "ANSI") ? TextEncoding::Windows1252
                                                    : TextEncoding::Utf8;
}

char32_t windows1252Character(unsigned char byte)
{
    return model::windows1252Character(byte);
}

std::string utf8ToWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const model::Utf8Character d = model::decodeUtf8At(utf8, at);
        // Each decoded character, valid or not, gives exactly one byte.
        out += d.code_point == model::Utf8Character::kInvalid ? '?' : windows1252Byte(d.code_point);
        at += d.length;
    }
    return out;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char b : bytes)
        appendUtf8(out, windows1252Character(static_cast<unsigned char>(b)));
    return out;
}

std::string validUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const model::Utf8Character d = model::decodeUtf8At(text, at);
        if (d.code_point == model::Utf8Character::kInvalid)
            appendUtf8(out, 0xFFFD);
        else
            out.append(text.substr(at, d.length));
        at += d.length;
    }
    return out;
}

std::string encodeText(std::string_view utf8, TextEncoding encoding)
{
    return encoding == TextEncoding::Windows1252 ? utf8ToWindows1252(utf8) : validUtf8(utf8);
}

std::size_t characterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < utf8.size(); ++count)
        at += model::decodeUtf8At(utf8, at).length;
    return count;
}

} // namespace ombrel::preview
