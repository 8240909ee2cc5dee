#include "dots_png.h"

#include <libdeflate.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace ombrel::simulator {

namespace {

constexpr int kLevel = 1;

struct CompressorDeleter
{
    void operator()(libdeflate_compressor* compressor) const
    {
        libdeflate_free_compressor(compressor);
    }
};

void putBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A chunk: its length, its type, its data and the CRC of type and data.
void putChunk(std::string& out, std::string_view type, std::string_view data)
{
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typed = out.size();
    out.append(type);
    out.append(data);
    putBigEndian(out, libdeflate_crc32(0, out.data() + typed, type.size() + data.size()));
}

} // namespace

std::string dotsPng(const QImage& dots)
{
    const QList<QRgb> colours = dots.colorTable();
    if (dots.format() != QImage::Format_Mono || colours.size() != 2 || qAlpha(colours[0]) != 255 ||
        qAlpha(colours[1]) != 255)
        return {};
    // One compressor a thread for the program's life: making one costs more than compressing
    // a ticket.
    static thread_local const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(kLevel));
    if (!compressor)
        return {};

    // Each row: filter type 0 (none), then its bytes as the image holds them.
    const auto row_bytes = static_cast<std::size_t>((dots.width() + 7) / 8);
    std::vector<unsigned char> rows;
    rows.reserve((row_bytes + 1) * static_cast<std::size_t>(dots.height()));
    for (int y = 0; y < dots.height(); ++y) {
        rows.push_back(0);
        const uchar* line = dots.constScanLine(y);
        rows.insert(rows.end(), line, line + row_bytes);
    }
    std::string compressed(libdeflate_zlib_compress_bound(compressor.get(), rows.size()), '\0');
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(),
                                                      compressed.data(), compressed.size());
    if (size == 0)
        return {};
    compressed.resize(size);

    std::string header;
    putBigEndian(header, static_cast<std::uint32_t>(dots.width()));
    putBigEndian(header, static_cast<std::uint32_t>(dots.height()));
    header += std::string_view("\x01\x03\x00\x00\x00", 5); // 1 bit, palette, plain rows
    std::string palette;
    for (const QRgb colour : colours) {
        palette.push_back(static_cast<char>(qRed(colour)));
        palette.push_back(static_cast<char>(qGreen(colour)));
        palette.push_back(static_cast<char>(qBlue(colour)));
    }

    std::string png("\x89PNG\r\n\x1a\n", 8);
    putChunk(png, "IHDR", header);
    putChunk(png, "PLTE", palette);
    if (dots.dotsPerMeterX() > 0 && dots.dotsPerMeterY() > 0) {
        std::string resolution;
        putBigEndian(resolution, static_cast<std::uint32_t>(dots.dotsPerMeterX()));
        putBigEndian(resolution, static_cast<std::uint32_t>(dots.dotsPerMeterY()));
        resolution.push_back(1); // the metre
        putChunk(png, "pHYs", resolution);
    }
    putChunk(png, "IDAT", compressed);
    putChunk(png, "IEND", {});
    return png;
}

} // namespace ombrel::simulator
