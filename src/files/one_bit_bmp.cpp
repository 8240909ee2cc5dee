#include "one_bit_bmp.h"

#include <cstdint>

namespace ombrel::files {

namespace {

constexpr std::uint32_t kHeaderSize = 14 + 40 + 2 * 4;

void put16(std::string& out, std::uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

void put32(std::string& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

} // namespace

std::string oneBitBmp(const OneBitPicture& picture, int dotsPerInch)
{
    const auto width = static_cast<std::uint32_t>(picture.width);
    const auto height = static_cast<std::uint32_t>(picture.height);
    const std::size_t in_stride = (width + 7) / 8;
    const std::size_t out_stride = (in_stride + 3) / 4 * 4;
    const auto data_size = static_cast<std::uint32_t>(out_stride * height);
    // Inches to metres: 39.37 inches a metre, rounded.
    const auto dots_per_metre = static_cast<std::uint32_t>((dotsPerInch * 10000 + 127) / 254);

    std::string out;
    out.reserve(kHeaderSize + data_size);
    out += "BM";
    put32(out, kHeaderSize + data_size);
    put32(out, 0); // reserved
    put32(out, kHeaderSize);
    put32(out, 40); // the info header's size
    put32(out, width);
    put32(out, height); // positive: rows from the bottom
    put16(out, 1);      // planes
    put16(out, 1);      // bits a pixel
    put32(out, 0);      // no compression
    put32(out, data_size);
    put32(out, dots_per_metre);
    put32(out, dots_per_metre);
    put32(out, 2);          // colours used
    put32(out, 2);          // colours that matter
    put32(out, 0x00FFFFFF); // index 0: white, as blue, green, red, unused
    put32(out, 0x00000000); // index 1: black
    for (std::uint32_t y = height; y-- > 0;) {
        const std::size_t start = y * in_stride;
        std::string_view row(picture.rows);
        row = start < row.size() ? row.substr(start, in_stride) : std::string_view();
        out += row;
        out.append(out_stride - row.size(), '\0');
    }
    return out;
}

} // namespace ombrel::files
