#pragma once

#include <cstdint>

namespace ombrel::files {

// The largest file that restore reads as a layout. A layout of texts and a few ticket
// graphics stays far below it; a larger file is refused before a byte of it is read, so a
// wrong pick cannot exhaust memory. Save refuses to write a layout above it, so that every
// file save writes can be restored.
inline constexpr std::uintmax_t kMaxLayoutFileSize = std::uintmax_t{64} * 1024 * 1024;

// The largest file that the graphic import embeds. A whole ticket at 305 dots per inch as a
// 24-bit bitmap is about 9 MiB; the bound keeps room for several graphics in one layout
// below kMaxLayoutFileSize.
inline constexpr std::uintmax_t kMaxGraphicFileSize = std::uintmax_t{16} * 1024 * 1024;

} // namespace ombrel::files
