/*
 * Decodes PCX files into 32-bit RGB images for the graphic reader. readPcx reads the 128-byte
 * header and rejects layouts, sizes and line lengths it does not accept. It then run-length
 * decodes no more data than the picture needs and colours each pixel, either through paletteOf's
 * table or directly from 8-bit colour planes. Header reads past the end of the input give 0
 * through byteAt.
 */
#include "pcx_image.h"

#include <array>
#include <vector>

namespace ombrel::simulator {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kVgaPaletteSize = 769; // the marker 12, then 256 colours
constexpr unsigned char kVgaPaletteMarker = 12;

unsigned byteAt(std::string_view bytes, std::size_t at)
{
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
}

unsigned le16(std::string_view bytes, std::size_t at)
{
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}

struct Header
{
    unsigned encoding = 0;
    unsigned bits = 0;
    int width = 0;
    int height = 0;
    unsigned planes = 0;
    unsigned bytes_per_line = 0;
};

// The colours of the picture's pixel values.
std::vector<QRgb> paletteOf(std::string_view bytes, const Header& h)
{
    std::vector<QRgb> palette;
    // One-bit pictures ignore the header palette: 0 is black and 1 is white.
    if (h.bits == 1 && h.planes == 1)
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    if (h.bits == 8 && h.planes == 1) {
        // An 8-bit picture takes its palette from the file's last 769 bytes only when the file can
        // hold a header plus that palette and those bytes start with marker 12. Otherwise value i
        // is grey level i.
        const bool vga = bytes.size() >= kHeaderSize + kVgaPaletteSize &&
                         byteAt(bytes, bytes.size() - kVgaPaletteSize) == kVgaPaletteMarker;
        for (unsigned i = 0; i < 256; ++i) {
            const std::size_t at = bytes.size() - kVgaPaletteSize + 1 + 3 * i;
            palette.push_back(
                vga ? qRgb(byteAt(bytes, at), byteAt(bytes, at + 1), byteAt(bytes, at + 2))
                    : qRgb(i, i, i)); // no palette: grey levels
        }
        return palette;
    }
    // Other layouts (2 or 4 bits in one plane, 1 bit in four planes) read 16 colours of three
    // bytes each from header bytes 16 to 63.
    for (unsigned i = 0; i < 16; ++i) // the header's 16 colours
        palette.push_back(
            qRgb(byteAt(bytes, 16 + 3 * i), byteAt(bytes, 17 + 3 * i), byteAt(bytes, 18 + 3 * i)));
    return palette;
}

// The data bytes, run-length decoded, for as many scan lines as the picture has.
std::vector<unsigned char> unpack(std::string_view data, std::size_t wanted, bool encoded)
{
    // A run stands for at most 63 bytes: the bytes at hand bound what is set aside.
    constexpr std::size_t kLongestRun = 63;
    std::vector<unsigned char> out;
    out.reserve(std::min(wanted, data.size() * (encoded ? kLongestRun : 1)));
    std::size_t i = 0;
    while (out.size() < wanted && i < data.size()) {
        const auto byte = static_cast<unsigned char>(data[i++]);
        // With encoding, a byte of 0xC0 or more is a run: its low six bits count how often the
        // next byte repeats, and any other byte stands for itself. For example, 0xC3 0x7F gives
        // three bytes 0x7F.
        if (!encoded || byte < 0xC0) {
            out.push_back(byte);
            continue;
        }
        // A run byte at the very end, with no value after it, ends decoding.
        if (i >= data.size())
            break;
        const auto value = static_cast<unsigned char>(data[i++]);
        // Runs are cut at the wanted size, so the output never grows past one full picture. A
        // count of 0 (byte 0xC0) adds nothing.
        const std::size_t count = std::min<std::size_t>(byte & 0x3F, wanted - out.size());
        out.insert(out.end(), count, value);
    }
    return out;
}

// Red, green, blue and alpha planes: the colour as it shows on white paper.
QRgb overWhite(const unsigned char* line, unsigned bytes_per_line, int x)
{
    // For example, value 0 with alpha 128 gives (0 + 255 * 127) / 255 = 127.
    const unsigned alpha = line[3 * bytes_per_line + static_cast<unsigned>(x)];
    const auto mix = [&](unsigned plane) {
        const unsigned value = line[plane * bytes_per_line + static_cast<unsigned>(x)];
        return static_cast<int>((value * alpha + 255 * (255 - alpha)) / 255);
    };
    return qRgb(mix(0), mix(1), mix(2));
}

unsigned pixelValue(const unsigned char* line, const Header& h, int x)
{
    if (h.planes == 1) {
        // Packed pixels are read from the most significant bit down: with 4 bits, x = 3 is bit 12,
        // the low nibble of byte 1.
        const unsigned bit = static_cast<unsigned>(x) * h.bits;
        const unsigned byte = line[bit / 8];
        return (byte >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
    }
    unsigned value = 0; // 1 bit in each of 4 planes
    // Plane p gives bit p of the value, and each plane starts bytes_per_line further along the
    // scan line.
    for (unsigned p = 0; p < h.planes; ++p) {
        const unsigned byte = line[p * h.bytes_per_line + static_cast<unsigned>(x) / 8];
        value |= ((byte >> (7 - x % 8)) & 1u) << p;
    }
    return value;
}

} // namespace

DecodedPicture readPcx(std::string_view bytes)
{
    if (bytes.size() < kHeaderSize || byteAt(bytes, 0) != 0x0A)
        return {{}, "not a PCX file (no 128-byte header starting with byte 10)"};
    Header h;
    h.encoding = byteAt(bytes, 2);
    h.bits = byteAt(bytes, 3);
    // Each side comes from the window's inclusive corners: xmin 0 and xmax 99 make 100 pixels.
    h.width = static_cast<int>(le16(bytes, 8)) - static_cast<int>(le16(bytes, 4)) + 1;
    h.height = static_cast<int>(le16(bytes, 10)) - static_cast<int>(le16(bytes, 6)) + 1;
    h.planes = byteAt(bytes, 65);
    h.bytes_per_line = le16(bytes, 66);

    const bool packed = h.planes == 1 && (h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8);
    const bool planar =
        (h.planes == 4 && h.bits == 1) || (h.bits == 8 && (h.planes == 3 || h.planes == 4));
    if (!packed && !planar)
        return {{},
                "PCX with " + std::to_string(h.bits) + " bits in " + std::to_string(h.planes) +
                    " planes is not a supported layout"};
    // The area is multiplied in 64 bits, so two large sides cannot overflow the check.
    if (h.width <= 0 || h.height <= 0 || h.width > kLargestGraphicSide ||
        h.height > kLargestGraphicSide || qint64{h.width} * h.height > kLargestGraphicArea)
        return {{},
                "PCX picture size " + std::to_string(h.width) + " by " + std::to_string(h.height) +
                    " is empty or larger than " + std::to_string(kLargestGraphicSide) + " a side"};
    // Each plane's line must hold width times bits in whole bytes, plus at most 64 bytes of
    // padding. For example, width 100 at 1 bit needs 13 bytes, so 13 to 77 are accepted.
    const unsigned needed = (static_cast<unsigned>(h.width) * h.bits + 7) / 8;
    if (h.bytes_per_line < needed || h.bytes_per_line > needed + 64)
        return {{},
                "PCX line length " + std::to_string(h.bytes_per_line) + " does not fit its width " +
                    std::to_string(h.width)};

    const std::size_t line_bytes = std::size_t{h.bytes_per_line} * h.planes;
    const std::size_t wanted = line_bytes * static_cast<std::size_t>(h.height);
    const std::vector<unsigned char> data =
        unpack(bytes.substr(kHeaderSize), wanted, h.encoding == 1);
    const std::vector<QRgb> palette = paletteOf(bytes, h);

    // A file whose data ends early gives the lines it has: the picture is never larger
    // than what its bytes hold.
    const int lines = std::min(static_cast<int>(data.size() / line_bytes), h.height);
    DecodedPicture picture;
    if (lines == 0)
        return {{}, "PCX file holds no complete line of its picture"};
    picture.image = QImage(h.width, lines, QImage::Format_RGB32);
    for (int y = 0; y < lines; ++y) {
        const unsigned char* line = data.data() + static_cast<std::size_t>(y) * line_bytes;
        auto* out = reinterpret_cast<QRgb*>(picture.image.scanLine(y));
        for (int x = 0; x < h.width; ++x) {
            // 8-bit pictures in three or four planes skip the palette: the planes are red, green
            // and blue, and a fourth is alpha mixed over white.
            if (h.bits == 8 && h.planes >= 3) {
                out[x] = h.planes == 3 ? qRgb(line[x], line[h.bytes_per_line + x],
                                              line[2 * h.bytes_per_line + x])
                                       : overWhite(line, h.bytes_per_line, x);
            } else {
                const unsigned value = pixelValue(line, h, x);
                out[x] = value < palette.size() ? palette[value] : qRgb(255, 255, 255);
            }
        }
    }
    if (lines < h.height)
        picture.problem = "PCX data ends after " + std::to_string(lines) + " of " +
                          std::to_string(h.height) + " lines; the rest is left out";
    return picture;
}

} // namespace ombrel::simulator
