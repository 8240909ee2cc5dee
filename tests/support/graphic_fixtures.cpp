/*
 * Builds test graphic files as byte strings in memory. put16 and put32 store little-endian numbers
 * into a string that is already full size. The BMP builder sizes the headers from the palette,
 * pads every row to a multiple of four bytes, fills in the header fields, writes a grey palette,
 * and marks the rightmost column white. The PCX builder writes a 128-byte header and then encodes
 * every line as runs of zero bytes.
 */
#include "graphic_fixtures.h"

#include <cstdlib>

namespace ombrel::testsupport {

namespace {

// It writes in place with operator[], so out must already reach at + 1.
void put16(std::string& out, std::size_t at, std::uint32_t value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

void put32(std::string& out, std::size_t at, std::uint32_t value)
{
    put16(out, at, value & 0xFFFF);
    put16(out, at + 2, value >> 16);
}

} // namespace

std::string BmpFixture::bytes() const
{
    // The data is laid out for bits, while the header states depth at offset 28, so the two can
    // disagree.
    const unsigned bits = dataDepth != 0 ? dataDepth : depth;
    // Only depths up to 8 get a palette, of 2^bits entries: 1 bit gives 2 entries, 8 bits give
    // 256, and 24 bits give none.
    const std::size_t colours = bits <= 8 ? std::size_t{1} << bits : 0;
    // The headers are 14 bytes, then 40 bytes, then 4 per palette entry: a 1-bit file has 62 bytes
    // before its pixels.
    const std::size_t headers = 14 + 40 + 4 * colours;
    // A width of zero or less still gets one column of data, so last below never wraps.
    const std::size_t columns = width > 0 ? static_cast<std::size_t>(width) : 1;
    const std::size_t rows = static_cast<std::size_t>(std::abs(height));
    // Each row is rounded up to 32 bits. At width 8, 1 bit gives (8 + 31) / 32 * 4 = 4 bytes and
    // 24 bits give 24 bytes.
    const std::size_t stride = (columns * bits + 31) / 32 * 4;
    std::string file(headers + stride * rows, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<std::uint32_t>(file.size()));
    put32(file, 10, static_cast<std::uint32_t>(headers));
    put32(file, 14, 40);
    put32(file, 18, static_cast<std::uint32_t>(width));
    put32(file, 22, static_cast<std::uint32_t>(height));
    put16(file, 26, 1);
    put16(file, 28, depth);
    put32(file, 30, compression);
    put32(file, 34, static_cast<std::uint32_t>(stride * rows));
    put32(file, 38, 7874); // 200 dots an inch
    put32(file, 42, 7874);
    put32(file, 46, static_cast<std::uint32_t>(colours));
    for (std::size_t i = 0; i < colours; ++i) { // index 0 black, the last white
        // The greys rise evenly from black to white: 1 bit gives 0 and 255, 4 bits give 0, 17, ...
        // 255. Each entry gets the same level in its first three bytes and leaves the fourth at 0.
        const auto level = static_cast<char>(colours > 1 ? 255 * i / (colours - 1) : 0);
        file[54 + 4 * i] = file[55 + 4 * i] = file[56 + 4 * i] = level;
    }
    // All pixels 0 (black in a palette, black in colour) but the rightmost column, white.
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t line = headers + y * stride;
        const std::size_t last = columns - 1;
        // From 8 bits up, every byte of the last pixel becomes 0xFF: in an 8-bit file that is
        // palette index 255, which is white.
        if (bits >= 8) {
            for (std::size_t b = 0; b < bits / 8; ++b)
                file[line + last * bits / 8 + b] = '\xFF';
        } else {
            const std::size_t bit = last * bits;
            // The mask covers the last pixel's bits, counted from the top of its byte. Width 8 at
            // 1 bit gives bit 7 and mask 0x01; width 3 at 4 bits gives bit 8 and mask 0xF0 in the
            // second byte.
            const unsigned mask = ((1u << bits) - 1) << (8 - bits - bit % 8);
            file[line + bit / 8] = static_cast<char>(mask);
        }
    }
    return file;
}

std::string pcxFixture(int width, int height)
{
    std::string file(128, '\0');
    file[0] = 10; // marker
    file[1] = 5;  // version
    file[2] = 1;  // run-length encoded
    file[3] = 1;  // bits a pixel
    put16(file, 8, static_cast<std::uint32_t>(width - 1));
    put16(file, 10, static_cast<std::uint32_t>(height - 1));
    put16(file, 12, 200);
    put16(file, 14, 200);
    file[65] = 1; // planes
    // The line length is rounded up to an even byte count: width 8 gives 2 bytes, width 17 gives
    // 4.
    const unsigned lineBytes = (static_cast<unsigned>(width) + 15) / 16 * 2;
    put16(file, 66, lineBytes);
    put16(file, 68, 1);
    // Black is 0 in a 1-bit PCX: runs of zero bytes, at most 63 a run.
    for (int y = 0; y < height; ++y) {
        for (unsigned left = lineBytes; left > 0;) {
            // A count byte keeps its top two bits set and the count in the low six, so one run
            // holds at most 63 bytes. A 130-byte line becomes runs of 63, 63 and 4.
            const unsigned run = left < 63 ? left : 63;
            file += static_cast<char>(0xC0 | run);
            file += '\0';
            left -= run;
        }
    }
    return file;
}

} // namespace ombrel::testsupport
