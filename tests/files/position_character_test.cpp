/*
 * Tests how appendPositionCharacter writes a position as one UTF-8 style sequence and how
 * rowPositionOf and columnPositionOf read pieces back. Values past the Unicode range are stretched
 * to five or six bytes, and any negative position becomes a single zero byte. Reading a row sums
 * the values of every sequence in a piece and stops at INT_MAX. Reading a column keeps only the
 * last value. A byte that begins no well-formed sequence counts as its own value.
 */
#include "files/position_character.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using ombrel::files::appendPositionCharacter;
using ombrel::files::columnPositionOf;
using ombrel::files::rowPositionOf;

// Gives each position as a piece of its own, because appendPositionCharacter only appends to a
// string it is given.
std::string characterOf(int position)
{
    std::string out;
    appendPositionCharacter(out, position);
    return out;
}

TEST(PositionCharacter, IsTheUtf8CharacterOfThePosition)
{
    // The rows sit on both sides of each point where the sequence grows by a byte (127/128,
    // 2047/2048, 0xFFFF/0x10000), plus surrogates and values past 0x10FFFF. Position 0 and every
    // negative position give the same single zero byte, so once written a negative cannot be told
    // from 0.
    const struct
    {
        int position;
        std::string bytes;
    } cases[] = {
        {0, std::string(1, '\0')},
        {13, "\r"},
        {65, "A"},
        {127, "\x7F"},
        {128, "\xC2\x80"},
        {300, "\xC4\xAC"},
        {1187, "\xD2\xA3"},
        {2047, "\xDF\xBF"},
        {2048, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        // No Unicode character has these code points; the same bit pattern is stretched.
        {0xD800, "\xED\xA0\x80"},
        {0x110000, "\xF4\x90\x80\x80"},
        {0x200000, "\xF8\x88\x80\x80\x80"},
        {0x4000000, "\xFC\x84\x80\x80\x80\x80"},
        {INT_MAX, "\xFD\xBF\xBF\xBF\xBF\xBF"},
        // A negative position has no character.
        {-1, std::string(1, '\0')},
        {INT_MIN, std::string(1, '\0')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(characterOf(c.position), c.bytes) << "position " << c.position;
}

TEST(PositionCharacter, EveryPositionReadsBackAsRowAndColumn)
{
    // A piece of one sequence has the same row and column, so both readers must return the
    // position unchanged, up to INT_MAX.
    for (int position : {0,        1,        12,        13,        14,          127,      128,
                         659,      990,      1187,      1799,      2047,        2048,     0xD7FF,
                         0xD800,   0xDFFF,   0xE000,    0xFFFF,    0x10000,     0x10FFFF, 0x110000,
                         0x1FFFFF, 0x200000, 0x3FFFFFF, 0x4000000, INT_MAX - 1, INT_MAX}) {
        const std::string piece = characterOf(position);
        EXPECT_EQ(rowPositionOf(piece), position) << "position " << position;
        EXPECT_EQ(columnPositionOf(piece), position) << "position " << position;
    }
    // Every position a slider of a ticket up to 9.999 inches at 305 dots per inch can hold.
    for (int position = 0; position <= 3100; ++position) {
        const std::string piece = characterOf(position);
        ASSERT_EQ(rowPositionOf(piece), position);
        ASSERT_EQ(columnPositionOf(piece), position);
    }
}

TEST(PositionCharacter, PiecesOfSeveralCharactersSumForRowsAndTakeTheLastForColumns)
{
    // For "12" the row is '1' (49) plus '2' (50), which is 99, and the column is 50. In "\xC4A"
    // the lead byte has no continuation, so it counts as 196 and 'A' as 65, for a row of 261.
    const struct
    {
        std::string piece;
        int row;
        int column;
    } cases[] = {
        {"", 0, 0},
        {"12", 49 + 50, 50},
        {"\xC4\xAC"
         "A",
         300 + 65, 65},
        {"\r\x05", 13 + 5, 5},
        // Bytes that begin no well-formed sequence count as their own value.
        {"\xC4", 0xC4, 0xC4},
        {"\xFF\xFE", 0xFF + 0xFE, 0xFE},
        {"\x80", 0x80, 0x80},
        {"\xE2\x82", 0xE2 + 0x82, 0x82},            // cut short
        {"\xC0\x80", 0xC0 + 0x80, 0x80},            // overlong form of 0
        {"\xE0\x80\xAF", 0xE0 + 0x80 + 0xAF, 0xAF}, // overlong form of "/"
        {"\xC4"
         "A",
         0xC4 + 65, 65}, // lead byte without its continuation
        // Sums beyond the largest int stop there.
        {"\xFD\xBF\xBF\xBF\xBF\xBF"
         "\x01",
         INT_MAX, 1},
        {"\xFD\xFD\xFD\xBF\xBF\xBF\xBF\xBF", INT_MAX, INT_MAX},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(rowPositionOf(cases[i].piece), cases[i].row) << "case " << i;
        EXPECT_EQ(columnPositionOf(cases[i].piece), cases[i].column) << "case " << i;
    }
}

// 100000 copies of 1114111 add up to more than 10^11, far past INT_MAX (2147483647), so the row
// must hold at INT_MAX. The column is the last character alone.
TEST(PositionCharacter, AVeryLongPieceSaturatesInsteadOfOverflowing)
{
    std::string piece;
    for (int i = 0; i < 100000; ++i)
        appendPositionCharacter(piece, 0x10FFFF);
    EXPECT_EQ(rowPositionOf(piece), INT_MAX);
    EXPECT_EQ(columnPositionOf(piece), 0x10FFFF);
}

} // namespace
