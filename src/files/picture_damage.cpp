/*
 * Walks the chunk or segment structure of PNG and JPEG bytes and reports the first place it
 * breaks, in words. pictureDamage picks the walker by the leading signature. pngDamage follows
 * length-prefixed chunks, checking each chunk's CRC, until IEND. jpegDamage follows markers and
 * their segments until the start of scan and requires a frame header before it. Each walker
 * returns at its first problem, so one fault at most is named, and an empty string means the walk
 * ended without one.
 */
#include "picture_damage.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ombrel::files {

namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// Indexing is unchecked: callers must first confirm that at lies within bytes.
unsigned char byteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

// PNG stores chunk lengths and CRCs most significant byte first; the caller must confirm that four
// bytes are present.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at)
{
    return std::uint32_t{byteAt(bytes, at)} << 24 | std::uint32_t{byteAt(bytes, at + 1)} << 16 |
           std::uint32_t{byteAt(bytes, at + 2)} << 8 | std::uint32_t{byteAt(bytes, at + 3)};
}

// The CRC-32 PNG uses (ISO 3309), over a chunk's type and data.
std::uint32_t crc32(std::string_view bytes)
{
    // The table is built once, on first use, by the function-local static initialisation.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    // The register starts as all ones and is inverted at the end.
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Gives two lower-case hex digits after "0x", so 0xD9 gives "0xd9"; only the low eight bits are
// used.
std::string hexByte(unsigned value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    return std::string("0x") + kDigits[(value >> 4) & 0xF] + kDigits[value & 0xF];
}

std::string pngDamage(std::string_view bytes)
{
    // pictureDamage has already matched the signature, so the walk starts at the first chunk.
    std::size_t at = kPngSignature.size();
    while (true) {
        // Each chunk needs 8 header bytes, its length and type, before its data.
        if (at + 8 > bytes.size())
            return "the file ends at byte " + std::to_string(bytes.size()) +
                   " without its end chunk (IEND)";
        const std::uint32_t length = bigEndian32(bytes, at);
        const std::string type(bytes.substr(at + 4, 4));
        // Lengths above 2^31-1 are refused before end is computed from them.
        if (length > 0x7FFFFFFFu)
            return "the chunk at byte " + std::to_string(at) + " states a length of " +
                   std::to_string(length) + " bytes, more than PNG allows";
        // Adds 12 for the length, type and CRC around the data; for example, a chunk at byte 8
        // with length 13 ends at byte 33.
        const std::size_t end = at + 12 + length;
        if (end > bytes.size())
            return "the file ends within its \"" + type + "\" chunk at byte " + std::to_string(at) +
                   ", which holds " +
                   std::to_string(bytes.size() - std::min(bytes.size(), at + 8)) + " of its " +
                   std::to_string(length) + " bytes";
        // The CRC covers the type and data but not the length, and it sits in the 4 bytes after
        // the data.
        if (crc32(bytes.substr(at + 4, 4 + length)) != bigEndian32(bytes, at + 8 + length))
            return "the \"" + type + "\" chunk at byte " + std::to_string(at) +
                   " does not match its check sum";
        // Bytes after IEND are not examined.
        if (type == "IEND")
            return {};
        at = end;
    }
}

std::string jpegDamage(std::string_view bytes)
{
    // Starts after the FF D8 start-of-image marker that pictureDamage matched.
    std::size_t at = 2;
    bool frame = false;
    while (true) {
        if (at >= bytes.size())
            return "the file ends at byte " + std::to_string(bytes.size()) +
                   " before its picture data";
        if (byteAt(bytes, at) != 0xFF)
            return "at byte " + std::to_string(at) + ", where a marker should begin, stands " +
                   hexByte(byteAt(bytes, at));
        // Any run of FF bytes before a marker code is padding; the marker code is the first byte
        // after the run.
        while (at < bytes.size() && byteAt(bytes, at) == 0xFF)
            ++at; // fill bytes
        if (at >= bytes.size())
            return "the file ends within a marker at byte " + std::to_string(at);
        const unsigned marker = byteAt(bytes, at);
        ++at;
        // Reaching the end marker before a start of scan means no picture data was found.
        if (marker == 0xD9)
            return "the file ends (its end marker at byte " + std::to_string(at - 2) +
                   ") before its picture data";
        // These markers carry no length, so the walk goes on at the next byte.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        if (at + 2 > bytes.size())
            return "the file ends within the header of its segment " + hexByte(marker) +
                   " at byte " + std::to_string(at - 2);
        // The two-byte big-endian length counts its own two bytes, hence the minimum of 2; at - 2
        // is the marker's last FF.
        const std::size_t length =
            std::size_t{byteAt(bytes, at)} << 8 | std::size_t{byteAt(bytes, at + 1)};
        if (length < 2)
            return "the segment " + hexByte(marker) + " at byte " + std::to_string(at - 2) +
                   " states a length of " + std::to_string(length) + " bytes";
        // at + length is where the next marker must begin; for example, length 16 read at byte 4
        // puts it at byte 20.
        if (at + length > bytes.size())
            return "the file ends within its segment " + hexByte(marker) + " at byte " +
                   std::to_string(at - 2);
        // Start of frame: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            frame = true;
        // The walk stops at the start of scan; the compressed data after it is not checked.
        if (marker == 0xDA)
            return frame ? std::string()
                         : "its picture data at byte " + std::to_string(at - 2) +
                               " comes before any frame header";
        at += length;
    }
}

} // namespace

std::string pictureDamage(std::string_view fileBytes)
{
    if (fileBytes.starts_with(kPngSignature))
        return pngDamage(fileBytes);
    if (fileBytes.starts_with("\xFF\xD8"))
        return jpegDamage(fileBytes);
    return {};
}

} // namespace ombrel::files
