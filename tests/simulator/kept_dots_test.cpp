/*
 * Checks that drawing a job's tickets from kept dots (TicketRenderer::Reuse::KeptDots) gives each
 * ticket the same dots, warnings and areas as drawing it whole (Reuse::Whole). A single job is
 * built from tickets chosen to trip up reuse between tickets, and both renders are made from it,
 * so ticket i of one lines up with ticket i of the other. A second test writes the kept renders
 * through TicketFiles and compares the files read back with the whole renders. A third test checks
 * DotProbe: a drawing it accepts, applied as a DotChange to black-and-white dots, must match the
 * same drawing done in 32 bits, and drawings that leave grey or blend must give no change.
 */
#include "decoded_codes.h"
#include "files/graphic_import.h"
#include "generator/generation_pass.h"
#include "jobreader/job_reader.h"
#include "model/demonstration_ticket.h"
#include "simulator/dot_probe.h"
#include "simulator/ticket_files.h"
#include "simulator/ticket_renderer.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ombrel::simulator {
namespace {

using testing::readTestFile;

// One renderer serves every ticket of the job, so in KeptDots mode what it keeps from one ticket
// can carry into the next. Tickets come back in the order the reader completes them.
std::vector<RenderedTicket> renderAll(const std::string& job, TicketRenderer::Reuse reuse)
{
    std::vector<RenderedTicket> tickets;
    TicketRenderer renderer(PrinterSettings{}, reuse);
    // The reader hands over each ticket as it finishes, and the callback renders it straight away,
    // in job order.
    jobreader::JobReader reader(
        [&](jobreader::Ticket&& ticket) { tickets.push_back(renderer.render(std::move(ticket))); });
    reader.feed(job);
    // feed alone may leave the job's last bytes with the reader, so finish is called before the
    // tickets are returned.
    reader.finish();
    return tickets;
}

std::string demonstrationTicket()
{
    // The generation pass turns the built-in demonstration layout into a print job, and flatten
    // gives its bytes.
    return generator::runGenerationPass(model::demonstrationTicketLayout()).print_info.flatten();
}

std::string graphicTicket()
{
    // Rows 0 and 1 carry the imported pictures at 40,20 and 600,900. Row 2 puts text at 60,30,
    // inside the first picture's corner, so text is drawn over a picture.
    model::TicketLayout layout;
    layout.rows[0].font = "PCX";
    layout.rows[0].row = 40;
    layout.rows[0].column = 20;
    layout.graphics[0] = files::importGraphic("PCX", readTestFile("disc.pcx")).data;
    layout.rows[1].font = "BMP";
    layout.rows[1].row = 600;
    layout.rows[1].column = 900;
    layout.graphics[1] = files::importGraphic("BMP", readTestFile("strip.bmp")).data;
    layout.rows[2].font = "F3";
    layout.rows[2].msg = "OVER THE DISC";
    layout.rows[2].row = 60;
    layout.rows[2].column = 30;
    return testing::jobOf(layout);
}

struct JobTicket
{
    const char* what;
    std::string bytes;
};

// Tickets where kept dots could go wrong: counters changing from ticket to ticket beside
// rows that stay, tickets differing in one text, the same text moved, a ticket after a different
// one, identical tickets in a row, text continuing text, a code over text, a picture under text,
// text upside down in scripts no font covers, bytes that are not UTF-8, and text past the ticket's
// edge.
std::vector<JobTicket> tickets()
{
    // Index order matters to the test below: 0 and 1 are demonstrations, 2 to 4 counters, 5 and 6
    // the left/right pair, 7 moved text, 8 continued text, 9 code over text, 10 upside down, 11
    // turned and not UTF-8, 12 past the edge, 13 the graphic, and 14 the demonstration after all
    // the others.
    std::vector<JobTicket> list;
    list.push_back({"demonstration", demonstrationTicket()});
    list.push_back({"demonstration again", demonstrationTicket()});
    for (int i = 1; i <= 3; ++i) {
        // i * 7 gives 7, 14 and 21, so each counter ticket changes its number and its code's text,
        // while the row at 60,10 stays the same.
        const std::string n = std::to_string(i * 7);
        list.push_back({"counter", "<RC10,10><F2><SD1>No. " + n +
                                       "<RC60,10><F3><SD1>STAYS THE SAME<RC200,100><X2><oP8>^A" +
                                       n + "^<p>"});
    }
    list.push_back({"differs in one text: left", "<RC10,10><F2>ONE<RC300,400><F9>LEFT<p>"});
    list.push_back({"differs in one text: right", "<RC10,10><F2>ONE<RC300,400><F9>RIGHT<p>"});
    // The only change from ticket 6 is the first row moving one dot, from 10,10 to 11,10.
    list.push_back({"the same text moved", "<RC11,10><F2>ONE<p>"});
    list.push_back({"continued text", "<RC50,50><F3>first part<F9>, then more<HW2,1> and wide<p>"});
    list.push_back(
        {"code over text", "<RC100,100><F10>UNDER THE BARS<RC90,120><X3><oP4>^OVER^<p>"});
    list.push_back({"upside down, no font", "<RU><RC300,600><F2>\xea\xa6\xb2\xea\xa6\x8f "
                                            "\xf0\x92\x80\x80 \xe0\xbc\x80 \xe1\x9a\xa0<p>"});
    list.push_back({"turned, not UTF-8", "<RR><RC20,600><F9>caf\xe9 \xff\xfe<RL><RC600,700><F3>"
                                         "LEFT TURN<p>"});
    list.push_back({"past the edge", "<RC650,1100><F12>CUT OFF AT THE EDGE<p>"});
    list.push_back({"graphic", graphicTicket()});
    list.push_back({"demonstration after others", demonstrationTicket()});
    return list;
}

// The tickets above as one job, drawn whole and drawn from kept dots.
struct BothRenders
{
    // Each test builds its own BothRenders, so no renderer state is shared between tests.
    std::vector<JobTicket> list = tickets();
    std::vector<RenderedTicket> whole;
    std::vector<RenderedTicket> kept;

    BothRenders()
    {
        std::string job;
        for (const JobTicket& ticket : list)
            job += ticket.bytes;
        // Both renders read the same concatenated bytes; only the reuse mode differs.
        whole = renderAll(job, TicketRenderer::Reuse::Whole);
        kept = renderAll(job, TicketRenderer::Reuse::KeptDots);
    }
};

TEST(KeptDots, EveryTicketHasTheDotsWarningsAndAreasOfTheTicketDrawnWhole)
{
    // The structured binding below takes the three members in their declared order: list, whole,
    // kept.
    const BothRenders renders;
    const auto& [list, whole, kept] = renders;
    ASSERT_EQ(whole.size(), list.size());
    ASSERT_EQ(kept.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string what = std::to_string(i) + " " + list[i].what;
        // Kept renders must stay one bit per dot. The whole render is compared in RGB32, so the
        // mono image is converted before QImage equality, which also checks format and size.
        EXPECT_EQ(kept[i].image.format(), QImage::Format_Mono) << what;
        EXPECT_EQ(kept[i].image.convertToFormat(QImage::Format_RGB32), whole[i].image) << what;
        EXPECT_EQ(kept[i].warnings, whole[i].warnings) << what;
        ASSERT_EQ(kept[i].areas.size(), whole[i].areas.size()) << what;
        for (std::size_t a = 0; a < kept[i].areas.size(); ++a) {
            // Areas are matched by position in the list, so kept dots must also report them in the
            // same order.
            EXPECT_EQ(kept[i].areas[a].offset, whole[i].areas[a].offset) << what << " area " << a;
            EXPECT_EQ(kept[i].areas[a].dots, whole[i].areas[a].dots) << what << " area " << a;
        }
    }
    // Not a test of nothing: the tickets differ, and drawing them drew something.
    EXPECT_NE(whole[2].image, whole[3].image);
    // Indices as listed in tickets(): 2 and 3 are the counters 7 and 14, 5 and 6 differ only in
    // LEFT/RIGHT, 11 is the turned non-UTF-8 ticket and 12 the text past the edge, which must each
    // warn.
    EXPECT_NE(whole[5].image, whole[6].image);
    EXPECT_FALSE(whole[11].warnings.empty());
    EXPECT_FALSE(whole[12].warnings.empty());
}

TEST(KeptDots, TicketFilesHoldTheDotsOfTheTicketsDrawnWhole)
{
    const BothRenders renders;
    const auto& [list, whole, kept] = renders;
    ASSERT_EQ(kept.size(), list.size());
    // The temporary folder and its files are removed when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // prepare must succeed before any write; write returns the file's path, or nullopt with error
    // set. sync is called once at the end, after every write.
    TicketFiles files(QDir(dir.path()), TicketFiles::Sync::Together);
    QString error;
    ASSERT_TRUE(files.prepare(error)) << error.toStdString();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::optional<QString> path = files.write(kept[i], error);
        ASSERT_TRUE(path) << i << " " << error.toStdString();
        // Reading back the PNG checks that the file holds exactly the dots of the whole render.
        const QImage read(*path);
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), whole[i].image)
            << i << " " << list[i].what;
    }
    EXPECT_TRUE(files.sync(error)) << error.toStdString();
}

struct ProbeRow
{
    // settable is whether the probe is expected to return a change for this drawing.
    const char* what;
    std::function<void(QPainter&)> draw;
    bool settable;
};

// The dots of a drawing laid on a ticket with black and white dots, against the drawing
// itself on that ticket in 32 bits; a drawing that leaves grey or blends has no change.
TEST(KeptDots, AProbeFindsWhatADrawingDoesToBlackAndWhiteDots)
{
    // Drawings are placed to cross the stripes, the square and the image's edge. Black text starts
    // at x = -3 and is partly clipped, and the box at 9,1 reaches y = 30.
    const QSize size(100, 40);
    const ProbeRow rows[] = {
        {"nothing", [](QPainter&) {}, true},
        {"black box", [](QPainter& p) { p.fillRect(QRect(3, 5, 50, 20), Qt::black); }, true},
        {"white box", [](QPainter& p) { p.fillRect(QRect(9, 1, 13, 30), Qt::white); }, true},
        {"black text",
         [](QPainter& p) {
             // Antialiasing is turned off so the glyphs stay pure black and the drawing remains
             // settable.
             QFont font(QStringLiteral("DejaVu Sans"));
             font.setPixelSize(20);
             font.setStyleStrategy(QFont::NoAntialias);
             p.setFont(font);
             p.drawText(QPointF(-3, 30), QStringLiteral("Kept"));
         },
         true},
        {"grey box", [](QPainter& p) { p.fillRect(QRect(3, 5, 10, 10), QColor(90, 90, 90)); },
         false},
        {"half black", [](QPainter& p) { p.fillRect(QRect(3, 5, 10, 10), QColor(0, 0, 0, 128)); },
         false},
        {"smooth ellipse",
         [](QPainter& p) {
             p.setRenderHint(QPainter::Antialiasing);
             p.drawEllipse(QRectF(10.5, 5.5, 30, 20));
         },
         false},
    };
    // A ticket of stripes and a square, black on white.
    QImage background(size, QImage::Format_RGB32);
    // (x / 3 + y) % 4 == 0 gives diagonal bands three dots wide, for example x 0 to 2 on row 0 and
    // x 9 to 11 on row 1. Every dot with x > 60 and y > 10 is black.
    background.fill(Qt::white);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if ((x / 3 + y) % 4 == 0 || (x > 60 && y > 10))
                background.setPixel(x, y, qRgb(0, 0, 0));
    // One probe of the ticket's size serves every row, and rows are probed one after another.
    DotProbe probe(size);
    for (const ProbeRow& row : rows) {
        const std::optional<DotChange> change = probe.probe(row.draw);
        ASSERT_EQ(change.has_value(), row.settable) << row.what;
        if (!change)
            continue;
        // The reference is the drawing done on a 32-bit copy of the background, with the painter
        // ended before the compare.
        QImage drawn = background.copy();
        {
            QPainter painter(&drawn);
            row.draw(painter);
        }
        // The explicit colour table puts white at index 0 and black at index 1. The background
        // holds only pure black and white, so threshold conversion keeps every dot.
        QImage dots = background.convertToFormat(
            QImage::Format_Mono, {qRgb(255, 255, 255), qRgb(0, 0, 0)}, Qt::ThresholdDither);
        change->applyTo(dots);
        EXPECT_EQ(dots.convertToFormat(QImage::Format_RGB32), drawn) << row.what;
    }
}

} // namespace
} // namespace ombrel::simulator
