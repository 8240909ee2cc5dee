/*
 * Reads unsigned little-endian integers one byte at a time through byteAt, which gives 0 for any
 * position past the end instead of reading it.
 */
#include "little_endian.h"

namespace ombrel::files {

namespace {

std::uint32_t byteAt(std::string_view bytes, std::size_t offset, std::size_t i)
{
    // Comparing i with size minus offset avoids overflowing offset + i; with size 3 and offset 2,
    // i 0 reads a byte and i 1 gives 0.
    if (offset >= bytes.size() || i >= bytes.size() - offset)
        return 0;
    return static_cast<unsigned char>(bytes[offset + i]);
}

} // namespace

std::uint16_t readLittleEndian16(std::string_view bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(byteAt(bytes, offset, 0) | byteAt(bytes, offset, 1) << 8);
}

std::uint32_t readLittleEndian32(std::string_view bytes, std::size_t offset)
{
    return byteAt(bytes, offset, 0) | byteAt(bytes, offset, 1) << 8 |
           byteAt(bytes, offset, 2) << 16 | byteAt(bytes, offset, 3) << 24;
}

} // namespace ombrel::files
