// Where a PNG or JPEG file breaks its format's structure, told from the chunk and segment
// headers alone.

#include "files/picture_damage.h"

#include <gtest/gtest.h>

#include <string>

namespace ombrel::files {
namespace {

using namespace std::string_literals;

// A 1 by 1 white PNG: signature, IHDR at byte 8, IDAT at byte 33, IEND at byte 55.
const std::string kPng =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
    "\x00\x01\x08\x00\x00\x00\x00\x3a\x7e\x9b\x55\x00\x00\x00\x0a\x49\x44\x41\x54\x78\x9c\x63"
    "\xf8\x0f\x00\x01\x01\x01\x00\xb1\x38\xf6\x14\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
    "\x82"s;

// The segments of a JPEG without their content: start, APP0, a frame header (SOF0), a
// Huffman table, a fill byte and the scan header at byte 22, a few bytes of picture data,
// end.
const std::string kJpeg = "\xFF\xD8"
                          "\xFF\xE0\x00\x04\x00\x00"
                          "\xFF\xC0\x00\x05\x08\x00\x01"
                          "\xFF\xC4\x00\x04\x00\x00"
                          "\xFF\xFF\xDA\x00\x04\x00\x00"
                          "\x12\x34\x56"
                          "\xFF\xD9"s;

std::string withByte(std::string bytes, std::size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

TEST(PictureDamage, NamesWhereTheStructureBreaks)
{
    const struct
    {
        const char* why;
        std::string bytes;
        std::string said; // empty: the structure holds
    } cases[] = {
        {"an intact PNG", kPng, ""},
        {"a PNG cut within its picture data", kPng.substr(0, 48),
         "the file ends within its \"IDAT\" chunk at byte 33, which holds 7 of its 10 bytes"},
        {"a PNG with a changed byte of picture data", withByte(kPng, 44, '\x00'),
         "the \"IDAT\" chunk at byte 33 does not match its check sum"},
        {"a PNG without its end", kPng.substr(0, 55),
         "the file ends at byte 55 without its end chunk (IEND)"},
        {"a PNG chunk longer than the format allows", withByte(kPng, 33, '\x80'),
         "the chunk at byte 33 states a length of 2147483658 bytes, more than PNG allows"},
        {"an intact JPEG", kJpeg, ""},
        {"a JPEG with other bytes after its start", withByte(kJpeg, 2, '\x55'),
         "at byte 2, where a marker should begin, stands 0x55"},
        {"a JPEG cut within its frame header", kJpeg.substr(0, 12),
         "the file ends within its segment 0xc0 at byte 8"},
        {"a JPEG cut before its scan", kJpeg.substr(0, 15),
         "the file ends at byte 15 before its picture data"},
        {"a JPEG that ends before its scan", kJpeg.substr(0, 8) + "\xFF\xD9",
         "the file ends (its end marker at byte 8) before its picture data"},
        {"a JPEG whose scan comes before any frame", kJpeg.substr(0, 8) + kJpeg.substr(21),
         "its picture data at byte 9 comes before any frame header"},
        {"a segment stating a length shorter than itself", kJpeg.substr(0, 4) + "\x00\x01"s,
         "the segment 0xe0 at byte 2 states a length of 1 bytes"},
        {"neither PNG nor JPEG", "GIF89a\x01\x00\x01\x00"s, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(pictureDamage(c.bytes), c.said) << "row " << i << ": " << c.why;
    }
}

} // namespace
} // namespace ombrel::files
