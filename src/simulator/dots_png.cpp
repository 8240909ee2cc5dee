#include "dots_png.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace ombrel::simulator {

namespace {

// Rows a band holds: small enough that a numbered row changes little besides its own
// bands, large enough that a band's block header and flush cost little.
constexpr int kBandRows = 32;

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

// Compresses the image's rows band by band, each band on its own (a full flush ends it on
// a whole byte with nothing it refers back to), so that the bands of one ticket can stand in
// another's stream. A band's bytes depend on its rows alone: a band whose rows are those of
// the band last compressed at its place is taken as it was. Tickets of a job differ in a few
// rows (a number, a code), so most of each ticket's bands are found again.
class BandCompressor
{
public:
    BandCompressor()
    {
        ready_ = deflateInit2(&stream_, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~BandCompressor()
    {
        if (ready_)
            deflateEnd(&stream_);
    }
    BandCompressor(const BandCompressor&) = delete;
    BandCompressor& operator=(const BandCompressor&) = delete;

    // The zlib stream of the image's rows, each row filter type 0 then its bytes; empty
    // when it cannot be made.
    std::string compress(const QImage& dots)
    {
        std::string out;
        if (!ready_)
            return out;
        const auto row_bytes = static_cast<std::size_t>((dots.width() + 7) / 8);
        const int bands = (dots.height() + kBandRows - 1) / kBandRows;
        if (row_bytes != row_bytes_) {
            kept_.clear();
            row_bytes_ = row_bytes;
        }
        kept_.resize(static_cast<std::size_t>(bands));
        out.append("\x78\x01", 2); // deflate, 32 KiB window, fastest
        uLong adler = adler32(0, nullptr, 0);
        for (int band = 0; band < bands; ++band) {
            const int first = band * kBandRows;
            const int rows = std::min(kBandRows, dots.height() - first);
            raw_.clear();
            for (int y = first; y < first + rows; ++y) {
                raw_.push_back('\0');
                const auto* line = reinterpret_cast<const char*>(dots.constScanLine(y));
                raw_.append(line, row_bytes);
            }
            Band& kept = kept_[static_cast<std::size_t>(band)];
            if (kept.raw != raw_ || kept.compressed.empty()) {
                kept.raw = raw_;
                if (!compressBand(kept))
                    return {};
            }
            out += kept.compressed;
            adler = adler32_combine(adler, kept.adler, static_cast<z_off_t>(kept.raw.size()));
        }
        out.append("\x03\x00", 2); // the last block: fixed codes, nothing but its end
        putBigEndian(out, static_cast<std::uint32_t>(adler));
        return out;
    }

private:
    struct Band
    {
        std::string raw;
        std::string compressed;
        uLong adler = 0;
    };

    bool compressBand(Band& band)
    {
        if (deflateReset(&stream_) != Z_OK)
            return false;
        band.compressed.resize(deflateBound(&stream_, band.raw.size()) + 16);
        stream_.next_in = reinterpret_cast<Bytef*>(band.raw.data());
        stream_.avail_in = static_cast<uInt>(band.raw.size());
        stream_.next_out = reinterpret_cast<Bytef*>(band.compressed.data());
        stream_.avail_out = static_cast<uInt>(band.compressed.size());
        if (deflate(&stream_, Z_FULL_FLUSH) != Z_OK || stream_.avail_in != 0 ||
            stream_.avail_out == 0)
            return false;
        band.compressed.resize(band.compressed.size() - stream_.avail_out);
        band.adler =
            adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(band.raw.data()),
                    static_cast<uInt>(band.raw.size()));
        return true;
    }

    z_stream stream_{};
    bool ready_ = false;
    std::size_t row_bytes_ = 0;
    std::vector<Band> kept_;
    std::string raw_;
};

} // namespace

std::string dotsPng(const QImage& dots)
{
    const QList<QRgb> colours = dots.colorTable();
    if (dots.format() != QImage::Format_Mono || colours.size() != 2 || qAlpha(colours[0]) != 255 ||
        qAlpha(colours[1]) != 255)
        return {};
    // One compressor a thread for the program's life, with the bands it compressed last.
    static thread_local BandCompressor compressor;
    const std::string compressed = compressor.compress(dots);
    if (compressed.empty())
        return {};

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
    png.reserve(compressed.size() + 128);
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
