#pragma once

#include <cstddef>

namespace ombrel::files {

// Where the fields that graphic import and its checks read lie in a BMP and a PCX file, in
// bytes from the file's start (little-endian numbers).
namespace bmp {
inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::size_t kDataOffset = 10;
inline constexpr std::size_t kInfoSizeOffset = 14;
inline constexpr std::size_t kWidthOffset = 18;
inline constexpr std::size_t kHeightOffset = 22;
inline constexpr std::size_t kPlanesOffset = 26;
inline constexpr std::size_t kDepthOffset = 28;
inline constexpr std::size_t kCompressionOffset = 30;
// The smallest info header that states a picture size, depth and compression.
inline constexpr std::size_t kInfoHeaderSize = 40;
} // namespace bmp

namespace pcx {
inline constexpr unsigned char kMarker = 10;
inline constexpr std::size_t kEncodingOffset = 2;
inline constexpr std::size_t kDepthOffset = 3;
inline constexpr std::size_t kXminOffset = 4;
inline constexpr std::size_t kYminOffset = 6;
inline constexpr std::size_t kXmaxOffset = 8;
inline constexpr std::size_t kYmaxOffset = 10;
inline constexpr std::size_t kPlanesOffset = 65;
inline constexpr std::size_t kLineLengthOffset = 66;
inline constexpr std::size_t kHeaderSize = 128;
} // namespace pcx

} // namespace ombrel::files
