// ombrel-cli against the window: for the same layout file, job gives the bytes PRINT sends
// after "restore" in a new window, and preview the window's preview.

#include "cli_process.h"

#include "window_test_support.h"

#include "editor/command_pane/command_pane.h"
#include "editor/common/dialogs.h"
#include "editor/window/main_window.h"
#include "files/graphic_data.h"
#include "model/demonstration_ticket.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace {

using namespace ombrel;
using cli::test::fileBytes;
using cli::test::runCli;
using cli::test::testDataFile;

// Answers the open-file dialogs with the files given, in order.
class AnsweredDialogs : public editor::Dialogs
{
public:
    // Queue of answers: each open or save dialog takes the front entry, so files must be pushed in
    // the order the dialogs will be opened.
    std::deque<QString> files;
    // Every message passed to showError, in order; restoredWindow checks these after each restore
    // and then clears them.
    QStringList errors;

    std::optional<QString> openFileName(QWidget*, const QString&) override { return next(); }
    std::optional<QString> saveFileName(QWidget*, const QString&) override { return next(); }
    bool confirmPrint(QPrinter&) override { return false; }
    void showError(QWidget*, const QString&, const QString& message) override { errors << message; }

private:
    // Each call uses up one queued answer; an empty queue returns std::nullopt rather than
    // failing.
    std::optional<QString> next()
    {
        if (files.empty())
            return std::nullopt;
        QString file = files.front();
        files.pop_front();
        return file;
    }
};

// Copies each text column as written, so a case can hold values the window's controls would
// reject. Only msg is a std::string, so only msg can carry an embedded NUL byte.
model::FieldRow field(int row, int column, const char* font, const char* height, const char* width,
                      const char* rot, std::string msg)
{
    model::FieldRow f;
    f.row = row;
    f.column = column;
    f.font = font;
    f.height = height;
    f.width = width;
    f.rot = rot;
    f.msg = std::move(msg);
    return f;
}

// Reads a picture from the test data folder and wraps its bytes as graphic data of the given
// format, ready for a layout's graphics slot.
model::SharedBytes graphicOf(files::GraphicFormat format, const char* picture)
{
    return files::makeGraphicData(format, fileBytes(testDataFile(picture)).toStdString());
}

// The layouts of the comparison, each with the copies it is printed with.
struct LayoutCase
{
    // Label for SCOPED_TRACE, so a failure names its case.
    const char* name;
    // Called once per use, so each case starts from a new layout.
    std::function<model::TicketLayout()> make;
    // Typed into the window's copies field and passed to the command as --copies, so both sides
    // print the same count.
    const char* copies;
};

// Every entry is run through JobGivesTheBytesPrintSendsAfterARestore, once in the window and once
// through the command.
const LayoutCase kLayouts[] = {
    {"the demonstration ticket", model::demonstrationTicketLayout, "1"},
    {"the demonstration ticket, three copies", model::demonstrationTicketLayout, "3"},
    {"every symbology, turned every way",
     [] {
         model::TicketLayout l;
         // The rotations across these rows are -90, 0, 180, +90 and 45, including a signed "+90"
         // and an angle that is not a quarter turn.
         l.rows[0] = field(100, 40, "I25", "50", "2", "-90", "1234");
         l.rows[1] = field(100, 40, "UPC", "50", "2", "0", "03600029145");
         l.rows[2] = field(100, 40, "EAN13", "50", "2", "180", "400638133393");
         l.rows[3] = field(444, 333, "code39", "10", "3", "0", "12345678");
         l.rows[4] = field(100, 40, "code128", "50", "2", "+90", "AB12");
         l.rows[5] = field(300, 300, "QR4", "10", "4", "0", "HELLO");
         l.rows[6] = field(300, 300, "qr6", "10", "4", "-90", "https://example.org/?a=1");
         l.rows[7] = field(300, 300, "QR8", "10", "5", "45", "{nested}");
         l.rows[8] = field(10, 10, "F3", "2", "2", "-90", "after the codes");
         return l;
     },
     "2"},
    {"BMP and PCX graphics, their bytes holding carriage returns",
     [] {
         model::TicketLayout l;
         l.rows[0] = field(20, 30, "BMP", "1", "1", "0", "/pictures/disc.bmp");
         l.graphics[0] = graphicOf(files::GraphicFormat::Bmp, "disc.bmp");
         l.rows[1] = field(200, 30, "pcx", "1", "1", "+90", "/pictures/strip.pcx");
         l.graphics[1] = graphicOf(files::GraphicFormat::Pcx, "strip.pcx");
         // A BMP field with no matching graphics entry, beside rows that do have one.
         l.rows[2] = field(300, 30, "BMP", "1", "1", "0", "never imported");
         l.rows[3] = field(400, 30, "F2", "1", "1", "0", "under the pictures");
         return l;
     },
     "2"},
    {"counters, a scalable font without height, and row 18",
     [] {
         model::TicketLayout l;
         // Messages ending in ~ are the counters named in the case title; five copies run them
         // across several tickets.
         l.rows[0] = field(10, 10, "F2", "1", "1", "0", "7~");
         l.rows[1] = field(60, 10, "UPC", "50", "2", "0", "99999999998~");
         l.rows[2] = field(110, 10, "QR6", "1", "3", "0", "~");
         // An empty height on a scalable font.
         l.rows[3] = field(160, 10, "RTF3", "", "7", "0", "Big 12.7~");
         l.rows[4] = field(210, 10, "F13", "1", "1", "0", "Grüße – 5 € 🎫");
         // Rows 5 to 17 stay empty, so the last row is reached after a gap.
         l.rows[18] = field(77, 88, "code39", "9", "9", "180", "ROW 18");
         return l;
     },
     "5"},
    {"texts the window's controls take otherwise: masks, line breaks, stray bytes",
     [] {
         model::TicketLayout l;
         // A height with three digits, a width with a letter in it, a message with a line break
         // and a non-empty sd.
         l.rows[0] = field(10, 10, "F3", "123", "1a2", "0", "two\nlines");
         l.rows[0].sd = "x7";
         l.rows[1] =
             field(60, 10, "co\r\nde39", " 4", "6.0", "-9\n0", "BAD\xff\xfe UTF-8 \xe2\x82");
         l.rows[1].sd = "";
         // The explicit length of 10 keeps the NUL byte and the text after it.
         l.rows[2] = field(110, 10, "F6", "", ".5", "+90", std::string("NUL\0inside", 10));
         // Digits outside ASCII: a superscript two and an Arabic-Indic three.
         l.rows[3] = field(160, 10, "F9", "²", "٣", "18\r0", "fine");
         // Longer than a text field holds, with a character of two UTF-16 units at the cut.
         l.rows[4] = field(210, 10, "F13", "1", "1", "0",
                           std::string(32767, 'L') + "\xF0\x9F\x8E\xAB" + "tail");
         // Layout-wide values with line breaks, four decimals and an empty length.
         l.dpi = "30\n0";
         l.twidth = "12.3456";
         l.tlength = "";
         l.encoding = "UTF\n8";
         return l;
     },
     "1"},
};

class CliWindowTest : public ::testing::Test
{
protected:
    // A new window that has restored the file, with the copies typed before.
    std::unique_ptr<editor::MainWindow> restoredWindow(const QString& layout,
                                                       const QString& copies = "1")
    {
        // A printer_port of 0 means nothing could be opened on the loopback address.
        const editor::EditorOptions options = editor::test::loopbackOptions();
        EXPECT_NE(options.printer_port, 0) << "cannot listen on 127.0.0.1";
        auto window = std::make_unique<editor::MainWindow>(dialogs, options);
        window->runOpeningStep();
        // Copies are typed before the restore, which is the order the test comment describes.
        window->findChild<QLineEdit*>("copies")->setText(copies);
        // The answer to the open-file dialog that the restore click will open.
        dialogs.files.push_back(layout);
        QSignalSpy passes(window.get(), &editor::MainWindow::passFinished);
        window->findChild<QPushButton*>("restore")->click();
        // The count is read straight after the click, with no wait, so the restore has to finish
        // its pass inside click().
        EXPECT_EQ(passes.count(), 1);
        // A file with values the controls take otherwise is restored with a report of them;
        // anything else would be a failure.
        for (const QString& error : dialogs.errors)
            EXPECT_TRUE(error.startsWith("Restored from ")) << error.toStdString();
        // Cleared so the next case's error check starts from an empty list.
        dialogs.errors.clear();
        return window;
    }

    // The command text the pane holds, without the line breaks it shows between copies.
    static QByteArray paneCommandText(const editor::MainWindow& window)
    {
        return QByteArray::fromStdString(window.findChild<editor::CommandPane*>("hcode")->text());
    }

    cli::test::Scratch scratch;
    AnsweredDialogs dialogs;
};

TEST_F(CliWindowTest, JobGivesTheBytesPrintSendsAfterARestore)
{
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        const QString layout = scratch.writeLayout("layout.txt", c.make());
        const auto window = restoredWindow(layout, c.copies);
        // The window's job flattened to bytes; the command's output must match it byte for byte.
        const QByteArray print = QByteArray::fromStdString(window->printJob().flatten());
        ASSERT_FALSE(print.isEmpty());

        const auto job = runCli({"job", layout, "--copies", c.copies});
        EXPECT_EQ(job.exit_code, 0) << job.err.toStdString();
        // Compared with == rather than EXPECT_EQ so that a failure prints both jobs as readable
        // text.
        EXPECT_TRUE(job.out == print) << "ombrel-cli:\n"
                                      << job.out.toStdString() << "\nwindow:\n"
                                      << print.toStdString();
        EXPECT_TRUE(job.err.isEmpty()) << job.err.toStdString();

        // The same from standard input, to a file, and as command text.
        const auto piped = runCli({"job", "-", "--copies", c.copies}, fileBytes(layout));
        EXPECT_TRUE(piped.out == print);
        const auto toFile =
            runCli({"job", layout, "--copies", c.copies, "-o", scratch.path("job.prn")});
        EXPECT_EQ(toFile.exit_code, 0);
        // With -o, the job goes only to the file and standard output stays empty.
        EXPECT_TRUE(toFile.out.isEmpty());
        EXPECT_TRUE(fileBytes(scratch.path("job.prn")) == print);
        const auto text = runCli({"job", layout, "--copies", c.copies, "--command-text"});
        // Compared with the pane's text, which omits the line breaks the pane shows between
        // copies.
        EXPECT_EQ(text.out.toStdString(), paneCommandText(*window).toStdString());
    }
}

// The window's preview canvas after a restore, pixel for pixel. The graphics' size comes
// from the last import, which a layout file does not hold: the window imports a picture
// first, as the command takes the size of the last graphic in the file.
TEST_F(CliWindowTest, PreviewDrawsWhatTheWindowShows)
{
    model::TicketLayout withGraphic = model::demonstrationTicketLayout();
    // Row 12 gets a BMP graphic and row 13 a 2D code, so the preview has both kinds to draw.
    withGraphic.rows[12] = field(300, 400, "BMP", "1", "1", "0", "/pictures/disc.bmp");
    withGraphic.graphics[12] = graphicOf(files::GraphicFormat::Bmp, "disc.bmp");
    withGraphic.rows[13] = field(20, 700, "QR8", "1", "3", "0", "a 2D code");

    const struct
    {
        const char* name;
        model::TicketLayout layout;
        const char* copies;
    } cases[] = {
        {"the demonstration ticket", model::demonstrationTicketLayout(), "1"},
        {"a graphic and a 2D code, two copies drawn over each other", withGraphic, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString layout = scratch.writeLayout("layout.txt", c.layout);
        auto window = restoredWindow(layout, c.copies);
        if (!c.layout.graphics[12].empty()) {
            // Row 12's import button is shown before it is clicked.
            window->findChild<QPushButton*>("get_file12")->show();
            // Two answers are queued in click order: the picture for the import, then the layout
            // for the second restore, so the graphic's size comes from this import.
            dialogs.files.push_back(testDataFile("disc.bmp"));
            window->findChild<QPushButton*>("get_file12")->click();
            dialogs.files.push_back(layout);
            window->findChild<QPushButton*>("restore")->click();
        }
        const QImage shown =
            window->previewImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

        const QString png = scratch.path("preview.png");
        const auto run =
            runCli({"preview", layout, "--copies", c.copies, "--transparent", "-o", png});
        ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        const QImage drawn = QImage(png).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Sizes are checked first, so a mismatch is reported as a size and not as a failed pixel
        // comparison.
        ASSERT_EQ(drawn.size(), shown.size());
        EXPECT_TRUE(drawn == shown);

        // On white, as the command draws it by default: the same drawing, no transparency.
        ASSERT_EQ(runCli({"preview", layout, "--copies", c.copies, "-o", png}).exit_code, 0);
        const QImage onWhite(png);
        // Fails only if the image has alpha and this pixel is not fully opaque; the next line then
        // requires it to be pure white.
        EXPECT_FALSE(onWhite.hasAlphaChannel() && onWhite.pixelColor(1300, 850).alpha() < 255);
        EXPECT_EQ(onWhite.pixelColor(1300, 850), QColor(Qt::white));
    }
}

} // namespace
