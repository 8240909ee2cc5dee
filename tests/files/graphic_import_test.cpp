/*
 * Tests that importing a BMP or PCX picture under a font name gives its size and the data to
 * embed: a lower-case header with the format and byte length, then the file bytes unchanged. Font
 * names other than these two formats give neither. pictureSize reads little-endian size fields at
 * fixed offsets, unsigned, and bytes past the end count as zero. The little-endian readers are
 * also checked to stay inside the string even for offsets near the largest size_t.
 */
#include "files/graphic_import.h"
#include "files/little_endian.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ombrel;
using files::GraphicFormat;
using files::importGraphic;
using files::PictureSize;
using files::pictureSize;

TEST(GraphicImport, PicturesMadeByAnImagingToolGiveTheirHeaderSizeAndData)
{
    const struct
    {
        const char* file;
        const char* font;
        const char* header;
        PictureSize size;
    } cases[] = {
        {"disc.bmp", "BMP", "<bmp><G2718>", {100, 50}},
        {"disc.pcx", "PCX", "<pcx><G1672>", {99, 49}}, // Xmax and Ymax, not the dot count
        // Size fields holding bytes of 128 or more: 0x90 0x01 and 0xC7 0x00.
        {"strip.bmp", "bmp", "<bmp><G218>", {400, 3}},
        {"strip.pcx", "Pcx", "<pcx><G484>", {199, 9}},
    };
    for (const auto& c : cases) {
        const std::string file = files::testing::readTestFile(c.file);
        const files::GraphicImport import = importGraphic(c.font, file);
        ASSERT_TRUE(import.size.has_value()) << c.file;
        EXPECT_EQ(*import.size, c.size) << c.file;
        // The header's number is the file's byte count: disc.bmp is 2718 bytes, so its data starts
        // with "<bmp><G2718>".
        EXPECT_EQ(import.data.bytes(), c.header + file) << c.file;
    }
}

TEST(GraphicImport, BitmapOf1078BytesGivesDataOf1090Bytes)
{
    std::string file(1078, '\xFF');
    // Width 32 goes at offset 18 and height 16 at offset 22, each four bytes little-endian.
    file.replace(18, 8, std::string("\x20\0\0\0\x10\0\0\0", 8));
    const files::GraphicImport import = importGraphic("BMP", file);
    EXPECT_EQ(import.size, (PictureSize{32, 16}));
    // 12 header bytes plus the 1078 file bytes give 1090.
    EXPECT_EQ(import.data.size(), 1090u);
    EXPECT_EQ(import.data.view().substr(0, 12), "<bmp><G1078>");
}

TEST(GraphicImport, OtherKindsGiveNeitherSizeNorData)
{
    const std::string file = files::testing::readTestFile("disc.bmp");
    // Font names match regardless of letter case but otherwise exactly, so padding, extra letters
    // and other formats are refused.
    for (const char* font : {"JPG", " JPEG", "jpg", "F2", "", "BMP ", "BMPX", "code39"}) {
        const files::GraphicImport import = importGraphic(font, file);
        EXPECT_FALSE(import.size.has_value()) << "font \"" << font << "\"";
        EXPECT_TRUE(import.data.empty()) << "font \"" << font << "\"";
    }
}

TEST(GraphicImport, EmptyFileGivesHeaderWithLengthZero)
{
    // The missing size fields read as zero, and the length in the header is 0.
    const files::GraphicImport import = importGraphic("PCX", "");
    EXPECT_EQ(import.size, (PictureSize{0, 0}));
    EXPECT_EQ(import.data.bytes(), "<pcx><G0>");
}

TEST(GraphicImport, TopDownBitmapHeightReadsUnsigned)
{
    std::string file = files::testing::readTestFile("disc.bmp");
    file.replace(22, 4, "\xCE\xFF\xFF\xFF"); // -50
    // A height of -50 read as unsigned 32 bits is 2^32 - 50 = 4294967246.
    EXPECT_EQ(pictureSize(GraphicFormat::Bmp, file), (PictureSize{100, 4294967246}));
    file.replace(18, 8, std::string(8, '\xFF'));
    EXPECT_EQ(pictureSize(GraphicFormat::Bmp, file), (PictureSize{4294967295, 4294967295}));
    // PCX reads Xmax and Ymax as 16-bit fields at offsets 8 and 10 whatever the bytes are, so all
    // 0xFF gives 65535 each.
    file.replace(8, 4, std::string(4, '\xFF'));
    EXPECT_EQ(pictureSize(GraphicFormat::Pcx, file), (PictureSize{65535, 65535}));
}

TEST(GraphicImport, BytesAShortFileLacksCountAsZero)
{
    const std::string bmp = files::testing::readTestFile("strip.bmp"); // width 400, height 3
    const std::string pcx = files::testing::readTestFile("strip.pcx"); // Xmax 199, Ymax 9
    const struct
    {
        GraphicFormat format;
        std::size_t length;
        PictureSize size;
    } cases[] = {
        {GraphicFormat::Bmp, 0, {0, 0}},     {GraphicFormat::Bmp, 18, {0, 0}},
        {GraphicFormat::Bmp, 19, {0x90, 0}}, {GraphicFormat::Bmp, 22, {400, 0}},
        {GraphicFormat::Bmp, 23, {400, 3}},  {GraphicFormat::Bmp, 25, {400, 3}},
        {GraphicFormat::Pcx, 8, {0, 0}},     {GraphicFormat::Pcx, 9, {199, 0}},
        {GraphicFormat::Pcx, 11, {199, 9}},
    };
    // For example, BMP length 19 keeps only the low width byte 0x90 of 400 (0x190), and length 23
    // adds the height's low byte 3.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string& file = cases[i].format == GraphicFormat::Bmp ? bmp : pcx;
        const std::string shortFile = file.substr(0, cases[i].length);
        EXPECT_EQ(pictureSize(cases[i].format, shortFile), cases[i].size) << "case " << i;
        // Embedded all the same.
        const char* font = cases[i].format == GraphicFormat::Bmp ? "BMP" : "PCX";
        // The header "<bmp><G" is 7 bytes, then the decimal length and ">": length 19 gives 7 + 2
        // + 1 + 19 = 29.
        EXPECT_EQ(importGraphic(font, shortFile).data.size(),
                  7 + std::to_string(shortFile.size()).size() + 1 + shortFile.size())
            << "case " << i;
    }
}

TEST(GraphicImport, LittleEndianReadsNeverReachBeyondTheBytes)
{
    const std::string bytes("\x01\x02\x03", 3);
    // The fourth byte is missing and counts as zero, so the result holds only the three bytes
    // present.
    EXPECT_EQ(files::readLittleEndian32(bytes, 0), 0x030201u);
    EXPECT_EQ(files::readLittleEndian16(bytes, 2), 0x03u);
    EXPECT_EQ(files::readLittleEndian16(bytes, 3), 0u);
    // An offset near the size_t maximum must not wrap around into the string.
    EXPECT_EQ(files::readLittleEndian32(bytes, static_cast<std::size_t>(-1)), 0u);
    EXPECT_EQ(files::readLittleEndian16(bytes, static_cast<std::size_t>(-2)), 0u);
}

} // namespace
