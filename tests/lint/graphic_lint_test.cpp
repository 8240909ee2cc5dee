/*
 * Checks that the layout lint reports a graphic row whose download the printer cannot read, or
 * that has none, as one finding on that row. Each case builds a download with makeGraphicData from
 * a test file or from bytes made in place, puts it at index 4 of an empty layout beside a BMP or
 * PCX font, and compares the single finding's row, rule and words with the case.
 */
#include "files/graphic_data.h"
#include "lint/layout_lint.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using namespace ombrel;

// Reads a whole test data file as bytes. A file that cannot be opened gives an empty string, which
// is why the test asserts the bitmap is not empty before using it.
std::string testFile(const std::string& name)
{
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct GraphicCase
{
    const char* why;
    const char* font;
    std::string data; // the row's graphic download
    // Absent when the layout should give no finding at all.
    std::optional<lint::Rule> rule;
    const char* says; // a part of the finding's words
};

// A graphic the printer cannot read prints nothing: the check says so, and which file the
// user picked, before a ticket is wasted.
TEST(GraphicLint, AGraphicThePrinterCannotReadIsFound)
{
    // The PNG signature followed by 40 zero bytes, enough for the check to name the file as a PNG
    // picture.
    const std::string png = "\x89PNG\r\n\x1a\n" + std::string(40, '\0');
    const std::string bmp = testFile("strip.bmp");
    ASSERT_FALSE(bmp.empty());
    using files::GraphicFormat;
    using files::makeGraphicData;
    const GraphicCase cases[] = {
        {"a BMP file in a BMP row", "BMP", makeGraphicData(GraphicFormat::Bmp, bmp).bytes(),
         std::nullopt, ""},
        {"a PNG file in a BMP row", "BMP", makeGraphicData(GraphicFormat::Bmp, png).bytes(),
         lint::Rule::UnreadableGraphic,
         "not a BMP picture the printer can read (the file is a "
         "PNG picture)"},
        {"a BMP file in a PCX row", "PCX", makeGraphicData(GraphicFormat::Pcx, bmp).bytes(),
         lint::Rule::UnreadableGraphic,
         "not a PCX picture the printer can read (the file is a BMP "
         "picture)"},
        {"a BMP header with no pixels", "BMP",
         makeGraphicData(GraphicFormat::Bmp, "BM" + std::string(52, '\0')).bytes(),
         lint::Rule::UnreadableGraphic, "BMP header is damaged"},
        {"a download cut short", "BMP", "<bmp><G900>BM", lint::Rule::UnreadableGraphic,
         "BMP header is damaged"},
        {"no graphic at all", "BMP", "", lint::Rule::MissingGraphic, "no imported graphic"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const GraphicCase& c = cases[i];
        SCOPED_TRACE(std::to_string(i) + ": " + c.why);
        // Row index 4 gets a position and a font, and its graphic goes at the same index of
        // layout.graphics.
        model::TicketLayout layout;
        layout.rows[4].row = 20;
        layout.rows[4].column = 20;
        layout.rows[4].font = c.font;
        layout.graphics[4] = model::SharedBytes(c.data);
        const std::vector<lint::Finding> findings = lint::lintLayout(layout);
        if (!c.rule) {
            // gtest builds the streamed text only when the expectation fails, so at(0) is read
            // only when there is a finding to show.
            EXPECT_TRUE(findings.empty()) << lint::findingText(findings.at(0));
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].row, 4);
        EXPECT_EQ(findings[0].rule, *c.rule);
        EXPECT_NE(findings[0].message.find(c.says), std::string::npos) << findings[0].message;
    }
}

} // namespace
