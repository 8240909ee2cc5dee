#pragma once

#include <cstdint>
#include <string>

namespace ombrel::testsupport {

// A BMP file as an imaging tool writes one: a 14-byte file header, a 40-byte info header, a
// grey palette for 8 bits or fewer, then rows from the bottom padded to four bytes. Every
// pixel is black but the rightmost column, so that a picture drawn at all shows dots. The
// header fields the graphic rule reads can be set apart from the data, to make a damaged
// file: `depth` and `compression` as the header states them, the data laid out for
// `dataDepth` (the stated depth when 0).
struct BmpFixture
{
    std::int32_t width = 8;
    std::int32_t height = 4; // negative: rows from the top
    std::uint16_t depth = 1;
    std::uint32_t compression = 0;
    std::uint16_t dataDepth = 0;

    std::string bytes() const;
};

// A PCX file of 1 bit a pixel in one plane, run-length encoded, all black: a 128-byte header
// with Xmin = Ymin = 0, Xmax = width - 1, Ymax = height - 1, then the lines.
std::string pcxFixture(int width, int height);

} // namespace ombrel::testsupport
