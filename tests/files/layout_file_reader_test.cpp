#include "files/layout_file.h"
#include "files/layout_file_reader.h"
#include "files/layout_file_writer.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ombrel;
using files::LayoutFileContent;
using files::readLayoutFile;

// The records of a file, each followed by a carriage return.
std::string records(std::initializer_list<std::string> pieces)
{
    std::string bytes;
    for (const std::string& piece : pieces)
        bytes += piece + '\r';
    return bytes;
}

// The first 156 records of the demonstration ticket's file: everything before the graphics.
std::string demonstrationBeforeGraphics()
{
    std::string bytes = files::fileFromLayout(files::testing::demonstrationLayout());
    return bytes.substr(0, bytes.size() - model::kFieldRowCount);
}

TEST(LayoutFileReader, EmptyFileGivesEveryPlaceItsEmptyValue)
{
    EXPECT_EQ(readLayoutFile(""), LayoutFileContent{});
}

TEST(LayoutFileReader, TwoCharacterPositionPiecesSumForRowsAndTakeTheLastForColumns)
{
    std::string bytes;
    for (int i = 0; i < 2 * model::kFieldRowCount; ++i)
        bytes += "12\r";
    const LayoutFileContent content = readLayoutFile(bytes);
    for (int i = 0; i < model::kFieldRowCount; ++i) {
        EXPECT_EQ(content.row[i], 99) << "row " << i;
        EXPECT_EQ(content.column[i], 50) << "row " << i;
    }
}

TEST(LayoutFileReader, FewerRecordsLeaveTheRestEmpty)
{
    LayoutFileContent expected;
    expected.row[0] = 'A';
    expected.row[1] = 'B';
    expected.row[2] = 300;
    EXPECT_EQ(readLayoutFile(records({"A", "B", "\xC4\xAC"})), expected);
    // The last piece needs no carriage return after it.
    EXPECT_EQ(readLayoutFile("A\rB\r\xC4\xAC"), expected);

    const std::string half = demonstrationBeforeGraphics().substr(0, 200);
    const LayoutFileContent content = readLayoutFile(half);
    EXPECT_EQ(content.graphics, LayoutFileContent{}.graphics);
    EXPECT_EQ(content.encoding, "");
    EXPECT_EQ(content.row[1], 60);
}

TEST(LayoutFileReader, RecordsBeyondTheLastPlaceAreIgnored)
{
    const std::string saved = files::fileFromLayout(files::testing::demonstrationLayout());
    EXPECT_EQ(readLayoutFile(saved + records({"surplus", "<bmp><G3>abc", "more"})),
              readLayoutFile(saved));
}

TEST(LayoutFileReader, AFileThatIsNoLayoutIsReadAsItComes)
{
    // A text file with Windows line ends: each record starts with the line feed of the line
    // before.
    const LayoutFileContent text = readLayoutFile("ab\r\ncd\r\n");
    EXPECT_EQ(text.row[0], 'a' + 'b');
    EXPECT_EQ(text.row[1], '\n' + 'c' + 'd');
    EXPECT_EQ(text.row[2], '\n');
    EXPECT_EQ(text.row[3], 0);

    // A picture: whatever it gives, the reader gets through it.
    const LayoutFileContent picture = readLayoutFile(files::testing::readTestFile("disc.bmp"));
    EXPECT_GE(picture.row[0], 0);
}

TEST(LayoutFileReader, AnEmptyPositionRecordIsPosition13)
{
    // As an earlier save wrote row 0 at 13 and row 1 at 60: the carriage return character
    // and its record end, then "<".
    const LayoutFileContent content = readLayoutFile(records({"\r", "<", "\x05", "\r"}));
    EXPECT_EQ(content.row[0], 13);
    EXPECT_EQ(content.row[1], 60);
    EXPECT_EQ(content.row[2], 5);
    EXPECT_EQ(content.row[3], 13);
    EXPECT_EQ(content.row[4], 0);

    // In the text groups an empty record is an empty text.
    std::string bytes;
    for (int i = 0; i < 2 * model::kFieldRowCount; ++i)
        bytes += "A\r";
    const LayoutFileContent texts = readLayoutFile(bytes + records({"", "F3"}));
    EXPECT_EQ(texts.font[0], "");
    EXPECT_EQ(texts.font[1], "F3");
}

TEST(LayoutFileReader, GraphicRecordsTakeTheLengthTheirHeaderAnnounces)
{
    const struct
    {
        std::string tail;   // the bytes after the 156 records before the graphics
        std::string first;  // graphic entry of row 0
        std::string second; // graphic entry of row 1
    } cases[] = {
        // Carriage returns inside announced data, at its start and at its end.
        {"<bmp><G5>ab\rcd\r<pcx><G2>\r\r\r", "<bmp><G5>ab\rcd", "<pcx><G2>\r\r"},
        {"<bmp><G0>\rX\r", "<bmp><G0>", "X"},
        // The file ends right after the announced bytes.
        {"<bmp><G3>a\rb", "<bmp><G3>a\rb", ""},
        // Announced length beyond the file: cut at the first carriage return.
        {"<bmp><G999>abc\rX\r", "<bmp><G999>abc", "X"},
        // The announced bytes are not followed by a record end: cut at the first one.
        {"<bmp><G1>ab\rX\r", "<bmp><G1>ab", "X"},
        {"<bmp><G2>a\rbc\rX\r", "<bmp><G2>a", "bc"},
        // Incomplete or malformed headers.
        {"<bmp><G12", "<bmp><G12", ""},
        {"<bmp><G", "<bmp><G", ""},
        {"<bmp><G>a\rX\r", "<bmp><G>a", "X"},
        {"<bmp><G-1>a\rX\r", "<bmp><G-1>a", "X"},
        {"<bmp><G99999999999999999999999>a\rX\r", "<bmp><G99999999999999999999999>a", "X"},
        {"<bmp><G18446744073709551615>a\rX\r", "<bmp><G18446744073709551615>a", "X"},
        // Only the header the import writes counts.
        {"<BMP><G1>\r\rX\r", "<BMP><G1>", ""},
        {"<jpg><G1>\r\rX\r", "<jpg><G1>", ""},
    };
    const std::string before = demonstrationBeforeGraphics();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const LayoutFileContent content = readLayoutFile(before + cases[i].tail);
        EXPECT_EQ(content.graphics[0].bytes(), cases[i].first) << "case " << i;
        EXPECT_EQ(content.graphics[1].bytes(), cases[i].second) << "case " << i;
        EXPECT_EQ(content.encoding, "ANSI") << "case " << i;
    }
}

} // namespace
