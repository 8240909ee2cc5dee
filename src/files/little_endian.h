#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ombrel::files {

// Unsigned little-endian numbers at a byte offset of a file's content. A byte beyond the
// end of the content counts as 0, so a file shorter than a header field still gives a
// number: the bytes it has, weighted as usual.
std::uint16_t readLittleEndian16(std::string_view bytes, std::size_t offset);
std::uint32_t readLittleEndian32(std::string_view bytes, std::size_t offset);

} // namespace ombrel::files
