/*
 * Tests readPcx with PCX files built here in each supported layout, filled with a known pattern,
 * and with thousands of damaged files. makePcx writes a 128-byte header, run-length encoded lines
 * and, for 8-bit single-plane files, a trailing 256-colour palette. The first test reads every
 * layout back and compares each pixel with the pattern. The second test mutates real and built
 * files from a fixed seed and requires each result either to stay within the size limits or to
 * come with a stated problem.
 */
#include "decoded_codes.h"
#include "simulator/pcx_image.h"

#include <gtest/gtest.h>

#include <random>

namespace ombrel::simulator {
namespace {

void putLe16(std::string& bytes, std::size_t at, int value)
{
    // Little-endian: the low byte goes at `at` and the high byte at `at + 1`. For example, 36 is
    // written as 0x24 then 0x00.
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

// The colour of pixel (x, y) of the test pattern, from a palette of `colours`.
int patternValue(int x, int y, int colours)
{
    // For example, x = 2 and y = 1 with 16 colours gives (6 + 5 + 2) % 16 = 13.
    return (x * 3 + y * 5 + x * y) % colours;
}

QRgb paletteColour(int value)
{
    // Different multipliers per channel make neighbouring palette entries differ. For example,
    // value 2 gives qRgb(34, 122, 226).
    return qRgb(value * 17 % 256, value * 61 % 256, value * 113 % 256);
}

// A PCX file of the pattern in the given layout, run-length encoded as a PCX writer does,
// runs crossing nothing but the bytes of one line.
std::string makePcx(int bits, int planes, int width, int height)
{
    // Palette size follows the layout: 4 bits × 1 plane and 1 bit × 4 planes both give 16 colours,
    // 8 bits × 3 planes is treated as 256 values per channel.
    const int colours = planes == 3 ? 256 : 1 << (bits * planes);
    // For width 37 this is (37 + 7) / 8 + 1 = 6 bytes at 1 bit, and 38 bytes at 8 bits. The spare
    // byte checks that the reader ignores padding past the width.
    const int bytes_per_line = (width * bits + 7) / 8 + 1; // one spare byte
    std::string file(128, '\0');
    file[0] = 0x0A;
    file[1] = 5;
    file[2] = 1;
    file[3] = static_cast<char>(bits);
    putLe16(file, 8, width - 1);
    putLe16(file, 10, height - 1);
    // The header's 16-entry palette comes from paletteColour, so reads of 2- and 4-bit layouts can
    // be checked against it.
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            file[static_cast<std::size_t>(16 + 3 * i + c)] =
                static_cast<char>(c == 0   ? qRed(paletteColour(i))
                                  : c == 1 ? qGreen(paletteColour(i))
                                           : qBlue(paletteColour(i)));
    file[65] = static_cast<char>(planes);
    putLe16(file, 66, bytes_per_line);
    for (int y = 0; y < height; ++y) {
        // One line holds every plane back to back, each bytes_per_line long, so encoding the whole
        // string never lets a run cross into the next line.
        std::string line(static_cast<std::size_t>(bytes_per_line * planes), '\0');
        for (int x = 0; x < width; ++x) {
            const int value = patternValue(x, y, colours);
            for (int p = 0; p < planes; ++p) {
                unsigned char* plane =
                    reinterpret_cast<unsigned char*>(line.data()) + p * bytes_per_line;
                if (planes == 3) {
                    plane[x] = static_cast<unsigned char>(p == 0   ? qRed(paletteColour(value))
                                                          : p == 1 ? qGreen(paletteColour(value))
                                                                   : qBlue(paletteColour(value)));
                } else if (planes == 4) {
                    // With four 1-bit planes, plane p carries bit p of the value, most significant
                    // pixel first in each byte.
                    plane[x / 8] |= static_cast<unsigned char>(((value >> p) & 1) << (7 - x % 8));
                } else {
                    const int bit = x * bits;
                    // Packed pixels fill each byte from its top bits. For example, with 2 bits, x
                    // = 5 starts at bit 10, so it lands in byte 1 shifted left by 8 - 2 - 2 = 4.
                    plane[bit / 8] |= static_cast<unsigned char>(value << (8 - bits - bit % 8));
                }
            }
        }
        for (std::size_t i = 0; i < line.size();) {
            std::size_t run = 1;
            // A run is capped at 63 because the count shares its byte with the 0xC0 marker bits.
            while (i + run < line.size() && run < 63 && line[i + run] == line[i])
                ++run;
            // A single byte at or above 0xC0 would read as a count, so it is written as a run of
            // one, for example 0xC1 0xC5.
            if (run > 1 || (static_cast<unsigned char>(line[i]) >= 0xC0))
                file += static_cast<char>(0xC0 | run);
            file += line[i];
            i += run;
        }
    }
    if (bits == 8 && planes == 1) {
        // For 8 bits in one plane the palette follows the image data, after the byte written here.
        file += '\x0C';
        for (int i = 0; i < 256; ++i) {
            file += static_cast<char>(qRed(paletteColour(i)));
            file += static_cast<char>(qGreen(paletteColour(i)));
            file += static_cast<char>(qBlue(paletteColour(i)));
        }
    }
    return file;
}

TEST(PcxImage, EveryLayoutReadsToThePatternItHolds)
{
    struct Layout
    {
        int bits;
        int planes;
    };
    for (const Layout layout :
         {Layout{1, 1}, Layout{2, 1}, Layout{4, 1}, Layout{8, 1}, Layout{1, 4}, Layout{8, 3}}) {
        // Width 37 is not a multiple of 8, so the last byte of a packed line is only partly used.
        const std::string file = makePcx(layout.bits, layout.planes, 37, 11);
        const DecodedPicture picture = readPcx(file);
        ASSERT_EQ(picture.image.size(), QSize(37, 11)) << layout.bits << "x" << layout.planes;
        EXPECT_EQ(picture.problem, "") << layout.bits << "x" << layout.planes;
        const int colours = layout.planes == 3 ? 256 : 1 << (layout.bits * layout.planes);
        int wrong = 0;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 37; ++x) {
                const int value = patternValue(x, y, colours);
                // For 1 bit and 1 plane the expected colours are black for 0 and white for 1, not
                // the header palette. Other layouts go through paletteColour.
                const QRgb want = layout.bits == 1 && layout.planes == 1
                                      ? (value ? qRgb(255, 255, 255) : qRgb(0, 0, 0))
                                      : paletteColour(value);
                // The alpha bits are set in the expected colour because pixel() returns opaque
                // ARGB.
                wrong += picture.image.pixel(x, y) != (want | 0xFF000000);
            }
        EXPECT_EQ(wrong, 0) << layout.bits << "x" << layout.planes;
    }
}

TEST(PcxImage, DamagedFilesReadWithinTheSizeLimitsOrSayWhyNot)
{
    std::vector<std::string> seeds = {testing::readTestFile("disc.pcx"),
                                      testing::readTestFile("strip.pcx"), makePcx(1, 4, 40, 9),
                                      makePcx(8, 3, 20, 5)};
    // The fixed seed makes every iteration, and any failure's iteration number, repeat from run to
    // run.
    std::mt19937 engine(424242);
    // below(0) returns 0 instead of taking a remainder by zero, for example when picking a byte of
    // a file cut to nothing.
    const auto below = [&](std::size_t n) { return n == 0 ? 0 : engine() % n; };
    for (int iteration = 0; iteration < 3000; ++iteration) {
        std::string file = seeds[below(seeds.size())];
        for (std::size_t m = 1 + below(6); m > 0; --m) {
            const std::size_t at = below(file.size() + 1);
            switch (below(4)) {
            case 0: // any byte, often in the header
                if (!file.empty())
                    file[below(4) ? below(std::min<std::size_t>(file.size(), 128))
                                  : below(file.size())] = static_cast<char>(engine());
                break;
            case 1:
                file.resize(at);
                break;
            case 2:
                file.erase(at, below(40));
                break;
            default:
                // Inserting up to 19 bytes that each look like a run count shifts the encoded data
                // and can make runs reach past a line or past the file's end.
                file.insert(at, std::string(below(20), static_cast<char>(0xC0 | below(64))));
                break;
            }
        }
        const DecodedPicture picture = readPcx(file);
        // A read that gives no image must say why. Any image it does give must fit
        // kLargestGraphicSide on each side and kLargestGraphicArea in all.
        if (picture.image.isNull()) {
            EXPECT_FALSE(picture.problem.empty()) << "iteration " << iteration;
            continue;
        }
        EXPECT_LE(picture.image.width(), kLargestGraphicSide) << "iteration " << iteration;
        EXPECT_LE(picture.image.height(), kLargestGraphicSide) << "iteration " << iteration;
        // The width is widened to qint64 before multiplying, so the area check itself cannot
        // overflow.
        EXPECT_LE(qint64{picture.image.width()} * picture.image.height(), kLargestGraphicArea)
            << "iteration " << iteration;
    }
}

} // namespace
} // namespace ombrel::simulator
