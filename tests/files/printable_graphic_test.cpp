/*
 * Tests the checks that decide whether BMP or PCX bytes can go to the printer as a graphic.
 * printableGraphicProblem takes the expected format and the file's bytes and returns either an
 * empty string or a reason, and the table matches that reason by a fragment. oneBitBmp is checked
 * byte by byte for its header, its palette and its bottom-up rows padded to four bytes.
 * judgeGraphicData is fed graphic data built by makeGraphicData and must report either the
 * picture's extent or a non-empty problem.
 */
#include "files/imported_picture_size.h"
#include "files/one_bit_bmp.h"
#include "files/printable_graphic.h"
#include "graphic_fixtures.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace ombrel;
using files::GraphicFormat;

// A file's bytes with the bytes at `offset` replaced.
std::string patched(std::string bytes, std::size_t offset, std::string_view with)
{
    // Overwrites exactly with.size() bytes, so the file keeps its length and later fields keep
    // their offsets. An offset past the end makes std::string throw out_of_range.
    bytes.replace(offset, with.size(), with);
    return bytes;
}

TEST(PrintableGraphic, APrintableFileIsTakenAndAnyOtherIsSaidWhy)
{
    const std::string bmp = files::testing::readTestFile("disc.bmp");
    const std::string pcx = files::testing::readTestFile("disc.pcx");
    // The patches hit standard header fields. In a BMP: 14 is the info header size, 18 the width,
    // 22 the height, 26 the planes, 28 the bits a pixel and 30 the compression. In a PCX: 2 is the
    // encoding, 3 the bits a pixel, 4 Xmin, 65 the planes and 66 the bytes a line. Width
    // "\x01\x40" reads little-endian as 16385. Width 16384 by height 2049 is 33570816 pixels, just
    // past 33554432.
    const struct
    {
        const char* why;
        GraphicFormat format;
        std::string bytes;
        const char* problem; // empty: printable
    } cases[] = {
        {"a BMP from an imaging tool", GraphicFormat::Bmp, bmp, ""},
        {"a BMP with sizes above 255", GraphicFormat::Bmp,
         files::testing::readTestFile("strip.bmp"), ""},
        {"a PCX from an imaging tool", GraphicFormat::Pcx, pcx, ""},
        {"a PCX with sizes above 255", GraphicFormat::Pcx,
         files::testing::readTestFile("strip.pcx"), ""},
        {"the one-bit BMP the conversion writes", GraphicFormat::Bmp,
         files::oneBitBmp({9, 2, std::string("\xFF\x80\x00\x00", 4)}, 203), ""},
        {"empty", GraphicFormat::Bmp, "", "the file is empty"},
        {"a PNG for a BMP row", GraphicFormat::Bmp, "\x89PNG\r\n\x1a\n....",
         "it is a PNG picture, not a BMP file"},
        {"a JPEG for a BMP row", GraphicFormat::Bmp, "\xFF\xD8\xFF\xE0....",
         "it is a JPEG picture, not a BMP file"},
        {"a GIF for a PCX row", GraphicFormat::Pcx, "GIF89a....", "it is a GIF picture, not a PCX"},
        {"an SVG for a BMP row", GraphicFormat::Bmp, "<?xml?><svg width='1'/>",
         "it is an SVG picture, not a BMP file"},
        {"words for a BMP row", GraphicFormat::Bmp, "hello", "it is not a BMP file"},
        {"a PCX for a BMP row", GraphicFormat::Bmp, pcx, "it is a PCX picture, not a BMP file"},
        {"a BMP for a PCX row", GraphicFormat::Pcx, bmp, "it is a BMP picture, not a PCX file"},
        {"a BMP cut within its header", GraphicFormat::Bmp, bmp.substr(0, 30),
         "the BMP file ends within its header (30 bytes)"},
        {"a BMP cut before its pixels", GraphicFormat::Bmp, bmp.substr(0, 60),
         "ends before its picture data"},
        {"a BMP of no width", GraphicFormat::Bmp, patched(bmp, 18, std::string(4, '\0')),
         "a picture of 0 by 50 pixels"},
        {"a BMP of 3 bits a pixel", GraphicFormat::Bmp, patched(bmp, 28, "\x03"),
         "states 3 bits a pixel"},
        {"a BMP compressed in an unknown way", GraphicFormat::Bmp, patched(bmp, 30, "\x07"),
         "compressed in a way (7)"},
        {"a PCX cut within its header", GraphicFormat::Pcx, pcx.substr(0, 100),
         "the PCX file ends within its header"},
        {"a PCX of an unknown encoding", GraphicFormat::Pcx, patched(pcx, 2, "\x05"),
         "states an encoding (5)"},
        {"a PCX of 3 bits a pixel", GraphicFormat::Pcx, patched(pcx, 3, "\x03"),
         "states 3 bits a pixel"},
        {"a PCX whose corners are swapped", GraphicFormat::Pcx,
         patched(pcx, 4, std::string("\xFF\x00", 2)), "far corner lies before its near one"},
        {"a BMP of two planes", GraphicFormat::Bmp, patched(bmp, 26, "\x02"), "states 2 planes"},
        {"a BMP compressed as RLE8 at 4 bits", GraphicFormat::Bmp, patched(bmp, 30, "\x01"),
         "compressed in a way (1) that does not hold 4 bits a pixel"},
        {"a BMP of the old header kind", GraphicFormat::Bmp, patched(bmp, 14, "\x0C"),
         "a header of an old kind"},
        {"a BMP wider than the printer takes", GraphicFormat::Bmp,
         patched(bmp, 18, std::string("\x01\x40\x00\x00", 4)),
         "16385 by 50 pixels is larger than 16384 a side, the most the printer takes"},
        {"a BMP of more pixels than the printer takes", GraphicFormat::Bmp,
         patched(patched(bmp, 18, std::string("\x00\x40\x00\x00", 4)), 22,
                 std::string("\x01\x08\x00\x00", 4)),
         "16384 by 2049 pixels holds more than 33554432 pixels"},
        {"a PCX of 8 bits in 2 planes", GraphicFormat::Pcx, patched(pcx, 65, "\x02"),
         "8 bits in 2 planes, a layout the printer does not read"},
        {"a PCX whose lines are too short", GraphicFormat::Pcx,
         patched(pcx, 66, std::string("\x01\x00", 2)),
         "lines of 1 bytes, which do not fit a picture 100 pixels wide"},
        {"a PCX cut within its first line", GraphicFormat::Pcx, pcx.substr(0, 129),
         "ends before the first line of its picture"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.why);
        const std::string problem = files::printableGraphicProblem(c.format, c.bytes);
        // An empty expectation demands exactly "". Every other row only needs the quoted fragment
        // somewhere in the reason, so wording around it can change without touching the table.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

TEST(OneBitBmp, RowsGoFromTheBottomPaddedToFourBytes)
{
    // 9 by 2: the top row black but its last pixel, the bottom row only its first.
    const std::string file = files::oneBitBmp({9, 2, std::string("\xFF\x00\x80\x00", 4)}, 305);
    // The 62 bytes are a 14-byte file header, a 40-byte info header and a palette of two 4-byte
    // entries. Each 9-pixel row takes 2 bytes, padded to 4, so two rows bring the file to 70
    // bytes.
    ASSERT_EQ(file.size(), 62u + 2 * 4);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(file[2]), 70); // the file's size
    EXPECT_EQ(static_cast<unsigned char>(file[10]), 62);
    EXPECT_EQ(static_cast<unsigned char>(file[18]), 9);
    EXPECT_EQ(static_cast<unsigned char>(file[22]), 2);
    EXPECT_EQ(file[28], 1);
    // 305 dots per inch: 12008 dots per metre, 0x2EE8.
    EXPECT_EQ(file.substr(38, 4), std::string("\xE8\x2E\x00\x00", 4));
    // Entry 0 is white and entry 1 is black, so a set bit in the picture data prints as black.
    EXPECT_EQ(file.substr(54, 8), std::string("\xFF\xFF\xFF\x00\x00\x00\x00\x00", 8));
    // The bottom row (80 00) comes first and the top row (FF 00) second, each followed by two zero
    // bytes of padding.
    EXPECT_EQ(file.substr(62), std::string("\x80\x00\x00\x00\xFF\x00\x00\x00", 8));
}

// The dots a printable graphic covers, read from a row's graphic data: a top-down bitmap by
// its height's magnitude, a PCX from Xmin to Xmax inclusive.
TEST(PrintableGraphic, AGraphicCoversThePixelsOfItsPicture)
{
    // Wraps a BMP fixture as graphic data. A negative height marks a top-down bitmap, whose extent
    // must use the height's magnitude.
    const auto bmp = [](std::int32_t width, std::int32_t height) {
        const std::string file = testsupport::BmpFixture{.width = width, .height = height}.bytes();
        return files::makeGraphicData(GraphicFormat::Bmp, file).bytes();
    };
    std::string pcxFile = testsupport::pcxFixture(100, 50);
    // Xmin 10 and Xmax 109 span 109 − 10 + 1 = 100 columns. Taking Xmax + 1 alone would give 110.
    pcxFile[4] = 10;  // Xmin
    pcxFile[8] = 109; // Xmax
    const std::string pcx = files::makeGraphicData(GraphicFormat::Pcx, pcxFile).bytes();
    const struct
    {
        const char* why;
        std::string data;
        std::optional<files::PictureExtent> extent; // none: nothing prints
    } cases[] = {
        {"a BMP strip", bmp(400, 3), files::PictureExtent{400, 3}},
        {"a top-down BMP", bmp(100, -50), files::PictureExtent{100, 50}},
        {"a PCX whose Xmin is not 0", pcx, files::PictureExtent{100, 50}},
        {"no data", "", std::nullopt},
        {"no picture header", "<bmp><G4>BMxx", std::nullopt},
        {"a download cut short", bmp(1, 1).substr(0, 30), std::nullopt},
        {"a download shorter than it announces", "<bmp><G900>BM", std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.why);
        const files::GraphicVerdict verdict = files::judgeGraphicData(c.data);
        // printable() must agree with whether an extent is expected. Unprintable data must also
        // carry a reason.
        EXPECT_EQ(verdict.printable(), c.extent.has_value()) << verdict.problem;
        if (c.extent)
            EXPECT_EQ(verdict.extent, *c.extent);
        else
            EXPECT_FALSE(verdict.problem.empty());
    }
    // The import reads the height field unsigned, so −50 appears as 2^32 − 50 = 4294967246.
    // judgeGraphicData, by contrast, reports 50.
    EXPECT_EQ(files::importedPictureSize(bmp(100, -50))->height, 4294967246)
        << "as the import reads it";
}

} // namespace
