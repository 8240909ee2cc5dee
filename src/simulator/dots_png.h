#pragma once

#include <QImage>

#include <string>

namespace ombrel::simulator {

// A one-bit image (Format_Mono) as a PNG file: one bit a pixel with the image's two colours
// as its palette, its resolution when it has one, the rows unfiltered and compressed by zlib
// at its fastest level in bands of rows that are each compressed on their own, so that a
// band the last image had at the same place is not compressed again (a job's tickets differ
// in a few rows). A ticket is mostly white: the demonstration ticket comes to some 6 KB of
// 100 KB of dots. The bytes depend on the image alone. Empty when the image is not one bit a
// pixel or memory runs out.
std::string dotsPng(const QImage& dots);

} // namespace ombrel::simulator
