#pragma once

#include <string>
#include <string_view>

namespace ombrel::files {

// A black and white picture as the printer takes it: `width` by `height` pixels, rows from
// the top, each row ceil(width / 8) bytes, the leftmost pixel in the highest bit, 1 for
// black.
struct OneBitPicture
{
    int width = 0;
    int height = 0;
    std::string rows;
};

// The picture as a 1-bit BMP file: a 62-byte header with the two colours white (index 0)
// and black (index 1), rows from the bottom, each padded to four bytes, and the resolution
// `dotsPerInch` in its header.
std::string oneBitBmp(const OneBitPicture& picture, int dotsPerInch);

} // namespace ombrel::files
