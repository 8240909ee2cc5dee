// The "Printed ticket" view: the ticket it shows is the one ombrel-printer prints, its codes
// read back, and what will print wrong is marked on it and in the grid.

#include "window_test_support.h"

#include "decoded_codes.h"
#include "editor/command_pane/command_pane.h"
#include "editor/printed_view/printed_ticket_canvas.h"
#include "editor/printed_view/printed_ticket_view.h"
#include "editor/window/main_window.h"
#include "files/graphic_data.h"
#include "files/layout_file.h"
#include "model/demonstration_ticket.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace ombrel::editor::test {
namespace {

using simulator::testing::decodeCodes;
using simulator::testing::readTestFile;

// Opens the file the test names; cancels every other dialog.
class RestoringDialogs : public CancellingDialogs
{
public:
    std::optional<QString> openFileName(QWidget*, const QString&) override { return path; }
    QString path;
};

model::FieldRow field(int row, int column, std::string font, std::string msg, std::string rot = "0",
                      std::string height = "1", std::string width = "1")
{
    model::FieldRow f;
    f.row = row;
    f.column = column;
    f.font = std::move(font);
    f.msg = std::move(msg);
    f.rot = std::move(rot);
    f.height = std::move(height);
    f.width = std::move(width);
    return f;
}

model::TicketLayout numberedTicket()
{
    model::TicketLayout layout;
    layout.rows[0] = field(20, 20, "F6", "SEAT 100~");
    layout.rows[1] = field(100, 20, "code128", "5000", "0", "8", "2");
    layout.rows[1].inc = "1";
    layout.rows[2] = field(300, 600, "F3", "Gate 4");
    return layout;
}

model::TicketLayout graphicTicket()
{
    model::TicketLayout layout;
    layout.rows[0] = field(30, 30, "BMP", "");
    layout.graphics[0] =
        files::makeGraphicData(files::GraphicFormat::Bmp, readTestFile("strip.bmp"));
    layout.rows[1] = field(200, 30, "PCX", "");
    layout.graphics[1] =
        files::makeGraphicData(files::GraphicFormat::Pcx, readTestFile("disc.pcx"));
    layout.rows[2] = field(400, 30, "F12", "LOGO");
    return layout;
}

// Row 0 names no font of the table: from the second copy on, its line takes the font the
// copy before left in force, the last row's "<F9>", so that copy 2 prints otherwise than
// copy 1.
model::TicketLayout fontFromTheCopyBefore()
{
    model::TicketLayout layout;
    layout.rows[0] = field(40, 40, "", "carried over");
    layout.rows[17] = field(200, 40, "F9", "LAST FONT");
    return layout;
}

// A code39 barcode turned a quarter and a QR code upside down, one in each half.
model::TicketLayout rotatedCodeTicket()
{
    model::TicketLayout layout;
    layout.rows[0] = field(40, 200, "code39", "ROT90", "+90", "10", "2");
    layout.rows[1] = field(500, 1100, "QR6", "https://example.org/t/42", "180", "1", "4");
    return layout;
}

class PrintedViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const EditorOptions options = loopbackOptions();
        ASSERT_NE(options.printer_port, 0) << "cannot listen on 127.0.0.1";
        window = std::make_unique<MainWindow>(dialogs, options);
        window->runOpeningStep();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto* address = window->findChild<QLineEdit*>(QStringLiteral("ip_address"));
        ASSERT_TRUE(QTest::qWaitFor([address] { return !address->toolTip().isEmpty(); }, 5000));
        QApplication::processEvents();
        view = window->findChild<PrintedTicketView*>("printed_ticket");
        item = window->menuBar()->findChild<QAction*>("ViewPrintedTicket");
        ASSERT_NE(view, nullptr);
        ASSERT_NE(item, nullptr);
    }

    // Restores the layout as the "restore" button does, then sets the increments and the copies.
    void load(const model::TicketLayout& layout, const QString& copies = "1")
    {
        QFile file(dir.filePath("layout.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const std::string bytes = files::fileFromLayout(layout);
        ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
        file.close();
        dialogs.path = file.fileName();
        window->findChild<QPushButton*>("restore")->click();
        // The file holds no increments: they are typed in, as a user would.
        for (std::size_t i = 0; i < layout.rows.size(); ++i)
            window->findChild<QLineEdit*>(QStringLiteral("inc%1").arg(i))
                ->setText(QString::fromStdString(layout.rows[i].inc));
        window->findChild<QLineEdit*>("copies")->setText(copies);
        window->requestRepaint();
    }

    void showPrinted(bool shown)
    {
        if (item->isChecked() != shown)
            item->trigger();
        ASSERT_EQ(view->isVisible(), shown);
    }

    // The tickets ombrel-printer --render prints of the window's job.
    QString renderWithThePrinter()
    {
        const QString job = dir.filePath("job.bin");
        QFile file(job);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const std::string bytes = window->printJob().flatten();
        EXPECT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
        file.close();
        const QString out = dir.filePath(QStringLiteral("tickets-%1").arg(++runs));
        QProcess printer;
        printer.start(OMBREL_PRINTER, {"--render", job, "--out", out});
        EXPECT_TRUE(printer.waitForFinished(120000));
        EXPECT_EQ(printer.exitCode(), 0) << printer.readAllStandardError().toStdString();
        return out;
    }

    QTemporaryDir dir;
    RestoringDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    PrintedTicketView* view = nullptr;
    QAction* item = nullptr;
    int runs = 0;
};

struct PrintedCase
{
    const char* why;
    model::TicketLayout layout;
    const char* copies;
    int copy;
};

// The view draws with the printer's own code: its image of copy k is, dot for dot, the PNG
// that ombrel-printer --render writes for ticket k of the same job.
TEST_F(PrintedViewTest, TheViewShowsTheTicketThePrinterPrints)
{
    const PrintedCase cases[] = {
        {"the demonstration ticket", model::demonstrationTicketLayout(), "1", 1},
        {"a numbered ticket, first copy", numberedTicket(), "1000", 1},
        {"a numbered ticket, last copy", numberedTicket(), "1000", 1000},
        {"BMP and PCX graphics", graphicTicket(), "1", 1},
        {"codes turned a quarter and a half", rotatedCodeTicket(), "1", 1},
        {"a font the copy before left in force", fontFromTheCopyBefore(), "2", 2},
    };
    showPrinted(true);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const PrintedCase& c = cases[i];
        SCOPED_TRACE(std::to_string(i) + ": " + c.why);
        load(c.layout, c.copies);
        view->showCopyNumber(c.copy);
        ASSERT_EQ(view->copyNumber(), c.copy);
        const QImage shown = view->printedCopy().image;
        ASSERT_FALSE(shown.isNull());
        const QString out = renderWithThePrinter();
        const QImage printed(QDir(out).filePath(
            QStringLiteral("ticket-%1.png").arg(c.copy, 6, 10, QLatin1Char('0'))));
        ASSERT_FALSE(printed.isNull());
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
                  printed.convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(PrintedViewTest, CodesReadFromTheViewCarryTheRowsData)
{
    showPrinted(true);
    load(rotatedCodeTicket());
    const QImage& image = view->printedCopy().image;
    const auto left = decodeCodes(image, QRect(0, 0, image.width() / 2, image.height()));
    const auto right =
        decodeCodes(image, QRect(image.width() / 2, 0, image.width() / 2, image.height()));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].text, "ROT90");
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].text, "https://example.org/t/42");

    load(numberedTicket(), "1000");
    view->showCopyNumber(1000);
    const auto codes = decodeCodes(view->printedCopy().image, view->printedCopy().image.rect());
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].text, "5999") << "the increment at copy 1,000";
    EXPECT_EQ(window->findChild<QLabel*>("copy_of")->text(), "copy 1,000 of 1,000");
}

// The copies make no pass, but the printed view's copy selector follows them at once.
TEST_F(PrintedViewTest, TheCopySelectorFollowsTheCopiesField)
{
    showPrinted(true);
    auto* copies = window->findChild<QLineEdit*>("copies");
    auto* copyOf = window->findChild<QLabel*>("copy_of");
    for (const auto& [typed, said] :
         {std::pair{"5", "copy 1 of 5"}, std::pair{"1", "copy 1 of 1"}}) {
        copies->setText(typed);
        EXPECT_EQ(copyOf->text(), said) << "copies " << typed;
    }
}

struct FaultCase
{
    const char* why;
    model::TicketLayout layout;
    const char* copies;
    int row;
    const char* words; // a part of what the mark says
};

model::TicketLayout oneRow(model::FieldRow row, model::SharedBytes graphic = {})
{
    model::TicketLayout layout;
    layout.rows[3] = std::move(row);
    layout.graphics[3] = std::move(graphic);
    return layout;
}

// Each fault is marked on the ticket at its row, said in words under the view and as the
// mark's tooltip, and marked in the grid; a clean layout gets no mark at all.
TEST_F(PrintedViewTest, WhatWillPrintWrongIsMarked)
{
    const std::string png = "\x89PNG\r\n\x1a\n" + std::string(64, '\0');
    const FaultCase cases[] = {
        {"a field beyond the ticket", oneRow(field(100, 1300, "F3", "far out")), "1", 3,
         "outside the ticket"},
        {"EAN-13 data of five digits", oneRow(field(100, 100, "EAN13", "12345", "0", "5", "2")),
         "1", 3, "EAN13"},
        {"a graphic row with no graphic", oneRow(field(100, 100, "BMP", "")), "1", 3,
         "no imported graphic"},
        {"a PNG file in a BMP row",
         oneRow(field(100, 100, "BMP", ""), files::makeGraphicData(files::GraphicFormat::Bmp, png)),
         "1", 3, "PNG picture"},
        {"a counter that outgrows its field", oneRow(field(100, 100, "F3", "9~")), "2", 3,
         "outgrow"},
        {"a clean layout", oneRow(field(100, 100, "F3", "all good")), "1", -1, ""},
    };
    showPrinted(true);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const FaultCase& c = cases[i];
        SCOPED_TRACE(std::to_string(i) + ": " + c.why);
        load(c.layout, c.copies);
        const PrintedCopy& printed = view->printedCopy();
        const auto* grid = window->findChild<QLabel*>("row_mark3");
        ASSERT_NE(grid, nullptr);
        if (c.row < 0) {
            EXPECT_TRUE(printed.marks.empty());
            EXPECT_TRUE(printed.lines.isEmpty()) << printed.lines.join('\n').toStdString();
            EXPECT_FALSE(grid->isVisible());
            continue;
        }
        ASSERT_EQ(printed.marks.size(), 1u) << printed.lines.join('\n').toStdString();
        const TicketMark& mark = printed.marks[0];
        EXPECT_EQ(mark.row, c.row);
        EXPECT_TRUE(printed.image.rect().contains(mark.dots)) << "the mark lies on the ticket";
        const QString words = mark.texts.join('\n');
        EXPECT_TRUE(words.contains(QString::fromLatin1(c.words))) << words.toStdString();
        EXPECT_TRUE(words.startsWith("row 4: ")) << words.toStdString();
        EXPECT_FALSE(printed.lines.isEmpty());
        EXPECT_TRUE(grid->isVisible());
        EXPECT_TRUE(grid->toolTip().contains(QString::fromLatin1(c.words)))
            << grid->toolTip().toStdString();
    }
}

// Switching to the printed ticket and back leaves the design's preview, the command text and
// the job as they were; every edit redraws the printed ticket.
TEST_F(PrintedViewTest, SwitchingViewsChangesNothingElse)
{
    EXPECT_FALSE(view->isVisible()) << "the design's preview comes first";
    const QImage preview = window->previewImage();
    const QString text = window->findChild<CommandPane*>("hcode")->commandText();
    const std::string job = window->printJob().flatten();

    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(item->isChecked());
    EXPECT_FALSE(view->printedCopy().image.isNull());
    EXPECT_EQ(window->previewImage(), preview);
    EXPECT_EQ(window->findChild<CommandPane*>("hcode")->commandText(), text);
    EXPECT_EQ(window->printJob().flatten(), job);

    const QImage before = view->printedCopy().image;
    auto* msg = window->findChild<QLineEdit*>("msg0");
    msg->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(msg, Qt::Key_End);
    QTest::keyClicks(msg, "!!");
    EXPECT_NE(view->printedCopy().image, before) << "an edit redraws the printed ticket";

    // Zoom: fitted at first, Ctrl+= and Ctrl+- step, Ctrl+0 fits again.
    const double fitted = view->zoom();
    QTest::keyClick(window.get(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_GT(view->zoom(), fitted);
    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(view->zoom(), fitted);
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->zoom(), fitted);

    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(item->isChecked());
}

// The design's preview is not drawn while the printed ticket shows; edits made then reach it
// all the same: asked for from outside, or back in the design's view, it is the preview a
// pass in the design's view draws, at one copy and at many.
TEST_F(PrintedViewTest, EditsInThePrintedViewReachTheDesignsPreview)
{
    auto* msg = window->findChild<QLineEdit*>("msg0");
    const auto typeInPrintedView = [&](const char* keys) {
        showPrinted(true);
        msg->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(msg, Qt::Key_End);
        QTest::keyClicks(msg, keys);
    };
    const char* const copies[] = {"1", "1000"};
    for (const char* n : copies) {
        SCOPED_TRACE(std::string(n) + " copies");
        showPrinted(false);
        window->findChild<QLineEdit*>("copies")->setText(n);
        const QImage before = window->previewImage();

        // Back in the design's view.
        typeInPrintedView("!?");
        const QString text = window->findChild<CommandPane*>("hcode")->commandText();
        const std::string job = window->printJob().flatten();
        showPrinted(false);
        const QImage back = window->previewImage();
        EXPECT_NE(back, before) << "the edit reaches the preview";
        window->requestRepaint(); // a pass in the design's view
        EXPECT_EQ(window->previewImage(), back);
        EXPECT_EQ(window->findChild<CommandPane*>("hcode")->commandText(), text);
        EXPECT_EQ(window->printJob().flatten(), job);

        // Asked for from outside while the printed ticket shows.
        typeInPrintedView("#");
        const QImage asked = window->previewImage();
        EXPECT_NE(asked, back) << "the edit reaches the preview";
        showPrinted(false);
        window->requestRepaint();
        EXPECT_EQ(window->previewImage(), asked);
    }
}

// At 100 % the canvas shows the printed ticket's dots one to a pixel, unscaled.
TEST_F(PrintedViewTest, AtOneHundredPercentOneDotIsOnePixel)
{
    showPrinted(true);
    load(oneRow(field(100, 100, "F12", "DOTS")));
    view->setZoom(1);
    QApplication::processEvents();
    auto* canvas = window->findChild<PrintedTicketCanvas*>("printed_ticket_canvas");
    ASSERT_NE(canvas, nullptr);
    const QImage& dots = view->printedCopy().image;
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = canvas->ticketOrigin().toPoint();
    EXPECT_EQ(shown.copy(QRect(origin, dots.size())), dots.convertToFormat(QImage::Format_RGB32));
}

} // namespace
} // namespace ombrel::editor::test
