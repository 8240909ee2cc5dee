// Every graphic file goes through the three places that judge it — the graphic import, the
// layout checks and the printer simulator — and they must agree: a file the import takes,
// lint passes and the printer draws; a file the import refuses, lint finds and the printer
// warns of, drawing nothing.

#include "decoded_codes.h"
#include "files/graphic_import.h"
#include "files/printable_graphic.h"
#include "graphic_fixtures.h"
#include "lint/layout_lint.h"
#include "simulator/ticket_printer.h"

#include <QImage>

#include <gtest/gtest.h>

namespace ombrel::simulator {
namespace {

using testsupport::BmpFixture;

// A file's bytes with the bytes at `offset` replaced.
std::string patched(std::string bytes, std::size_t offset, std::string_view with)
{
    // Exactly as many bytes are overwritten as `with` holds, so the file keeps its length and only
    // the named field changes.
    bytes.replace(offset, with.size(), with);
    return bytes;
}

// `font` picks the graphic format of the layout row, and `prints` is the verdict all three judges
// must reach.
struct GraphicFile
{
    const char* why;
    const char* font;
    std::string bytes;
    bool prints;
};

std::vector<GraphicFile> graphicFiles()
{
    const std::string pcx = testsupport::pcxFixture(16, 4);
    const std::string png = "\x89PNG\r\n\x1a\n" + std::string(60, '\0');
    // The PCX cuts sit on either side of a line: 134 bytes keeps the 128-byte header plus some
    // line data and still prints, while 129 does not. The BMP cut at 4000 bytes stops within the
    // pixels and prints, while cuts at 20, 40 and 60 bytes do not.
    return {
        {"a BMP of 1 bit a pixel", "BMP", BmpFixture{.depth = 1}.bytes(), true},
        {"a BMP of 4 bits a pixel", "BMP", BmpFixture{.depth = 4}.bytes(), true},
        {"a BMP of 8 bits a pixel", "BMP", BmpFixture{.depth = 8}.bytes(), true},
        {"a BMP of 16 bits a pixel", "BMP", BmpFixture{.depth = 16}.bytes(), true},
        {"a BMP of 24 bits a pixel", "BMP", BmpFixture{.depth = 24}.bytes(), true},
        {"a BMP of 32 bits a pixel", "BMP", BmpFixture{.depth = 32}.bytes(), true},
        {"a top-down BMP", "BMP", BmpFixture{.height = -4}.bytes(), true},
        {"a BMP from an imaging tool", "bmp", testing::readTestFile("disc.bmp"), true},
        {"a BMP cut within its pixels", "BMP",
         BmpFixture{.width = 64, .height = 64, .depth = 24}.bytes().substr(0, 4000), true},
        {"a BMP of 3 bits a pixel", "BMP", BmpFixture{.depth = 3, .dataDepth = 4}.bytes(), false},
        {"a BMP of 0 bits a pixel", "BMP", BmpFixture{.depth = 0, .dataDepth = 1}.bytes(), false},
        {"a BMP compressed in way 9", "BMP", BmpFixture{.compression = 9}.bytes(), false},
        {"a BMP with RLE8 at 1 bit", "BMP", BmpFixture{.compression = 1}.bytes(), false},
        {"a BMP with RLE4 at 8 bits", "BMP", BmpFixture{.depth = 8, .compression = 2}.bytes(),
         false},
        {"a BMP of 2 planes", "BMP", patched(BmpFixture{}.bytes(), 26, "\x02"), false},
        {"a BMP of negative width", "BMP", BmpFixture{.width = -8}.bytes(), false},
        {"a BMP of no width", "BMP", BmpFixture{.width = 0}.bytes(), false},
        {"a BMP of no height", "BMP", BmpFixture{.height = 0}.bytes(), false},
        {"a BMP wider than the printer takes", "BMP",
         BmpFixture{.width = 16385, .height = 1}.bytes(), false},
        {"a BMP cut within its info header", "BMP", BmpFixture{}.bytes().substr(0, 40), false},
        {"a BMP cut within its size fields", "BMP", BmpFixture{}.bytes().substr(0, 20), false},
        {"a BMP cut before its pixels", "BMP", BmpFixture{}.bytes().substr(0, 60), false},
        {"a PNG in a BMP row", "BMP", png, false},
        {"a PNG in a PCX row", "PCX", png, false},
        {"a PCX in a BMP row", "BMP", pcx, false},
        {"a BMP in a PCX row", "PCX", BmpFixture{}.bytes(), false},
        {"an empty file", "BMP", "", false},
        {"a PCX of 1 bit a pixel", "PCX", pcx, true},
        {"a PCX from an imaging tool", "PCX", testing::readTestFile("disc.pcx"), true},
        {"a PCX cut within its lines", "PCX", pcx.substr(0, 134), true},
        {"a PCX cut within its first line", "PCX", pcx.substr(0, 129), false},
        {"a PCX cut within its header", "PCX", pcx.substr(0, 100), false},
        {"a PCX of an unknown encoding", "PCX", patched(pcx, 2, "\x05"), false},
        {"a PCX of 3 bits a pixel", "PCX", patched(pcx, 3, "\x03"), false},
        {"a PCX of 1 bit in 2 planes", "PCX", patched(pcx, 65, "\x02"), false},
        {"a PCX whose lines are too short", "PCX", patched(pcx, 66, std::string("\x01\x00", 2)),
         false},
        {"a PCX whose corners are swapped", "PCX", patched(pcx, 4, std::string("\xFF\x00", 2)),
         false},
    };
}

// QRect's right() and bottom() are inclusive, hence the <= bounds; a pixel counts as black when
// its grey value is below 128.
int blackDots(const QImage& ticket, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(ticket.pixel(x, y)) < 128;
    return count;
}

TEST(GraphicRule, ImportLintAndPrinterAgreeOnEveryGraphicFile)
{
    const std::vector<GraphicFile> cases = graphicFiles();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const GraphicFile& c = cases[i];
        SCOPED_TRACE(::testing::Message() << "row " << i << ": " << c.why);
        const std::optional<files::GraphicFormat> format = files::graphicFormatOf(c.font);
        // The "bmp" row passes this check too, so the font name is matched without regard to case.
        ASSERT_TRUE(format.has_value());

        // The import takes the file as it is, or refuses it with a reason.
        const std::string refusal = files::printableGraphicProblem(*format, c.bytes);
        // A refusal must come with a reason: an empty text means the import takes the file, and it
        // must be empty exactly for the rows that print.
        EXPECT_EQ(refusal.empty(), c.prints) << "import: " << refusal;

        model::TicketLayout layout;
        layout.rows[4].font = c.font;
        layout.rows[4].row = 20;
        layout.rows[4].column = 20;
        // The graphic sits in row 4 at (20, 20). The layout holds whatever data the import
        // returns, so lint and the printer judge the same input.
        layout.graphics[4] = files::importGraphic(c.font, c.bytes).data;
        const std::vector<lint::Finding> findings = lint::lintLayout(layout);
        // Only an UnreadableGraphic finding on row 4 counts; other findings in the layout are
        // ignored.
        const bool found = std::any_of(findings.begin(), findings.end(), [](const auto& f) {
            return f.row == 4 && f.rule == lint::Rule::UnreadableGraphic;
        });
        EXPECT_EQ(found, !c.prints)
            << "lint: " << (findings.empty() ? "" : lint::findingText(findings[0]));

        PrinterSettings settings;
        settings.width_inches = 4;
        const std::vector<RenderedTicket> tickets = printJob(testing::jobOf(layout), settings);
        ASSERT_EQ(tickets.size(), 1u);
        const bool warnedNothingDrawn =
            std::any_of(tickets[0].warnings.begin(), tickets[0].warnings.end(), [](const auto& w) {
                return w.reason.find("nothing drawn") != w.reason.npos;
            });
        // The 200-dot square starts where row 4's graphic is placed, so dots found there come from
        // that graphic.
        const int dots = blackDots(tickets[0].image, QRect(20, 20, 200, 200));
        EXPECT_EQ(dots > 0, c.prints) << "printer: " << dots << " dots";
        // The printer must agree in both ways: it draws dots and stays silent for a good file, and
        // for a bad one it draws nothing and says so.
        EXPECT_EQ(warnedNothingDrawn, !c.prints)
            << "printer: " << (tickets[0].warnings.empty() ? "" : tickets[0].warnings[0].reason);
    }
}

} // namespace
} // namespace ombrel::simulator
