#pragma once

#include "files/printable_graphic.h"

#include <QImage>

#include <string>
#include <string_view>

namespace ombrel::simulator {

// The largest picture a graphic may be, in pixels a side and in all: the printer's limits.
inline constexpr int kLargestGraphicSide = static_cast<int>(files::kLargestGraphicSide);
inline constexpr qint64 kLargestGraphicArea = files::kLargestGraphicArea;

struct DecodedPicture
{
    QImage image;        // null when nothing could be read
    std::string problem; // empty when the file read whole
};

// Reads a PCX file: 1, 2, 4 or 8 bits per pixel in one plane, 1 bit in 4 planes, 8 bits in
// 3 planes (red, green, blue) or 4 (and alpha, shown over white), run-length encoded or not. A file
// whose data ends early gives the lines it has and says so.
DecodedPicture readPcx(std::string_view bytes);

} // namespace ombrel::simulator
