/*
 * Checks the exact line the generation pass writes for each barcode symbology, and which size,
 * font and bar-width commands it leaves out around barcodes. linesAfterPlainRow puts the given
 * rows after row 0, a plain-text row at single size, then runs the pass with a PassRecorder as its
 * sink. It returns the recorded lines of copy 0 that belong to those rows, so each case sees the
 * state row 0 left in force.
 */
#include "field_rows.h"
#include "pass_recorder.h"

#include "generator/generation_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ombrel;
using generator::testing::field;
using generator::testing::PassRecorder;
using model::FieldRow;
using model::TicketLayout;

// Lines of rows 1, 2, ... when they follow a plain-text row at single size, unrotated.
std::vector<std::string> linesAfterPlainRow(const std::vector<FieldRow>& rows)
{
    TicketLayout layout;
    for (std::size_t i = 0; i < rows.size(); ++i)
        layout.rows[i + 1] = rows[i];
    PassRecorder recorder;
    generator::runGenerationPass(layout, &recorder);
    auto lines = recorder.lines();
    // The first recorded line belongs to row 0 and is skipped, and the lines of the unused rows
    // after the given ones are dropped.
    return {lines.begin() + 1, lines.begin() + 1 + static_cast<std::ptrdiff_t>(rows.size())};
}

TEST(Symbology, LinesOfEverySymbology)
{
    struct Case
    {
        FieldRow row;
        std::string line;
    };
    // Rotation 0 gives a P in the height command and 180 gives <RU> with P, while +90 and -90 give
    // <RR> and <RL> with L; other angles, such as 7 or 45, give neither. UPC data is cut to 12
    // characters framed as J, six, K, six, L, and EAN-13 keeps one more character before the J, so
    // 16 digits give J123456K789012L. Each umlaut counts as one character.
    const Case cases[] = {
        {field(444, 333, "code39", "10", "3", "0", "12345678"), "<RC444,333><X3><nP10>*12345678*"},
        {field(100, 40, "I25", "50", "2", "-90", "1234"), "<RC100,40><X2><RL><fL50>:1234:"},
        {field(100, 40, "UPC", "50", "2", "0", "abcdefghijkl"),
         "<RC100,40><X2><uP50>JabcdefKghijklL"},
        {field(100, 40, "EAN13", "50", "2", "180", "abcdefghijklm"),
         "<RC100,40><X2><RU><eP50>aJbcdefgKhijklmL"},
        {field(100, 40, "code128", "50", "2", "+90", "AB12"), "<RC100,40><X2><RR><oL50>^AB12^"},
        {field(300, 300, "QR6", "10", "4", "0", "HELLO"), "<RC300,300><X4><QR6>{HELLO}"},
        {field(1, 2, "QR4", "10", "1", "0", "x"), "<RC1,2><X1><QR4>{x}"},
        {field(1, 2, "UPC", "5", "2", "7", "12345"), "<RC1,2><X2><u5>J12345KL"},
        {field(1, 2, "EAN13", "5", "2", "0", "12"), "<RC1,2><X2><eP5>1J2KL"},
        {field(1, 2, "upc", "5", "2", "0", "1234567890123456"), "<RC1,2><X2><uP5>J123456K789012L"},
        {field(1, 2, "EAN13", "5", "2", "0", "ÄÖÜ4567890123xyz"),
         "<RC1,2><X2><eP5>ÄJÖÜ4567K890123L"},
        {field(1, 2, "code39", "10", "2", "45", "A"), "<RC1,2><X2><n10>*A*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesAfterPlainRow({c.row}), std::vector<std::string>{c.line}) << c.line;
}

TEST(Symbology, SizeAndFontInForceAroundBarcodes)
{
    FieldRow plain;
    plain.msg = "T";
    FieldRow barcodeWithScaleDown = field(5, 5, "code128", "9", "3", "0", "B");
    barcodeWithScaleDown.sd = "4";
    FieldRow plainWithoutScaleDown = plain;
    plainWithoutScaleDown.sd = "";

    // The third row has no scale-down of its own, yet its line carries <SD4>: the barcode row's
    // scale-down stays in force for the text after it.
    const auto lines = linesAfterPlainRow(
        {field(1, 1, "code39", "9", "3", "0", "A"), barcodeWithScaleDown, plainWithoutScaleDown});
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "<RC1,1><X3><nP9>*A*", // the second barcode: no <X3> again
                         "<RC5,5><oP9>^B^",     // its scale-down is not in its own line
                         "<RC0,0><HW1,1><SD4>T" // size again, same font: no font command
                     }));
}

} // namespace
