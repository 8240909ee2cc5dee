#pragma once

#include <QImage>

#include <string>

namespace ombrel::simulator {

// A one-bit image (Format_Mono) as a PNG file: one bit a pixel with the image's two colours
// as its palette, its resolution when it has one, the rows unfiltered and compressed by
// libdeflate at its fastest level (a ticket is mostly white: the demonstration ticket comes
// to some 6 KB of 100 KB of dots). Empty when the image is not one bit a pixel or memory
// runs out.
std::string dotsPng(const QImage& dots);

} // namespace ombrel::simulator
