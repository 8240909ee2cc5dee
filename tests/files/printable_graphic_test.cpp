#include "files/one_bit_bmp.h"
#include "files/printable_graphic.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ombrel;
using files::GraphicFormat;

// A file's bytes with the bytes at `offset` replaced.
std::string patched(std::string bytes, std::size_t offset, std::string_view with)
{
    bytes.replace(offset, with.size(), with);
    return bytes;
}

TEST(PrintableGraphic, APrintableFileIsTakenAndAnyOtherIsSaidWhy)
{
    const std::string bmp = files::testing::readTestFile("disc.bmp");
    const std::string pcx = files::testing::readTestFile("disc.pcx");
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
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.why);
        const std::string problem = files::printableGraphicProblem(c.format, c.bytes);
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
    ASSERT_EQ(file.size(), 62u + 2 * 4);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(file[2]), 70); // the file's size
    EXPECT_EQ(static_cast<unsigned char>(file[10]), 62);
    EXPECT_EQ(static_cast<unsigned char>(file[18]), 9);
    EXPECT_EQ(static_cast<unsigned char>(file[22]), 2);
    EXPECT_EQ(file[28], 1);
    // 305 dots per inch: 12008 dots per metre, 0x2EE8.
    EXPECT_EQ(file.substr(38, 4), std::string("\xE8\x2E\x00\x00", 4));
    EXPECT_EQ(file.substr(54, 8), std::string("\xFF\xFF\xFF\x00\x00\x00\x00\x00", 8));
    EXPECT_EQ(file.substr(62), std::string("\x80\x00\x00\x00\xFF\x00\x00\x00", 8));
}

} // namespace
