// The window's "Print with data…" against ombrel-cli send --data: for the same layout file
// and CSV file, the window sends the printer the same bytes, and refuses a value that would
// change the job with the same words.

#include "cli_process.h"
#include "window_test_support.h"

#include "editor/common/dialogs.h"
#include "editor/data_merge/data_merge_dialog.h"
#include "editor/window/main_window.h"
#include "files/graphic_data.h"
#include "loopback_printer.h"
#include "model/demonstration_ticket.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace ombrel;
using cli::test::fileBytes;
using cli::test::runCli;
using cli::test::testDataFile;
using printer::test_support::LoopbackPrinter;

constexpr int kTimeoutMs = 30000;

using MergeDialogs = ombrel::editor::test::DataFileDialogs;

class CliWindowMergeTest : public ::testing::Test
{
protected:
    // What ombrel-cli send --data gave a printer of its own, and how the run ended.
    QByteArray cliSend(const QString& layout, const QString& data, const QStringList& more,
                       cli::test::CliRun* run_out = nullptr)
    {
        LoopbackPrinter printer;
        EXPECT_TRUE(printer.listening());
        const cli::test::CliRun run =
            runCli(QStringList{"send", layout, "--data", data, "--printer",
                               QStringLiteral("127.0.0.1:%1").arg(printer.port())} +
                   more);
        if (run_out)
            *run_out = run;
        if (run.exit_code == 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return printer.connectionEnded(); }, kTimeoutMs));
        }
        return printer.received();
    }

    // A window on a printer of the test's own, with the layout file opened, the copies typed
    // and "Print with data…" open on the data file.
    void openWindow(const QString& layout, const QString& data, const QString& copies)
    {
        printer = std::make_unique<LoopbackPrinter>();
        ASSERT_TRUE(printer->listening());
        editor::EditorOptions options;
        options.printer_address = QStringLiteral("127.0.0.1");
        options.printer_port = printer->port();
        window = std::make_unique<editor::MainWindow>(dialogs, options);
        QObject::connect(window.get(), &editor::MainWindow::statusChanged,
                         [this](const QString& message) { statuses << message; });
        window->runOpeningStep();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return window->findChild<QTcpSocket*>("TCPSocket1")->state() ==
                       QAbstractSocket::ConnectedState;
            },
            kTimeoutMs));
        ASSERT_TRUE(window->openLayoutFile(layout));
        window->findChild<QLineEdit*>("copies")->setText(copies);
        dialogs.data_file = data;
        window->findChild<QAction*>("FilePrintWithData")->trigger();
        merge = window->findChild<editor::DataMergeDialog*>("DataMergeDialog");
        ASSERT_TRUE(merge && merge->isVisible());
        // The file is checked beside the window.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !merge->checking(); }, kTimeoutMs));
    }

    // Presses Print and waits until the run's job has ended one way or the other.
    void print()
    {
        merge->findChild<QPushButton*>("dataPrint")->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !merge->checking() && !merge->sending(); },
                                    kTimeoutMs));
    }

    QString status() const { return merge->findChild<QLabel*>("dataStatus")->text(); }

    cli::test::Scratch scratch;
    MergeDialogs dialogs;
    std::unique_ptr<LoopbackPrinter> printer;
    std::unique_ptr<editor::MainWindow> window;
    editor::DataMergeDialog* merge = nullptr;
    QStringList statuses;
};

// A guest list as a spreadsheet in a European locale saves it: a byte-order mark,
// semicolons, CR LF, a quoted value holding the separator and a quote, and accents; a
// layout with a value in a text, in a QR code and in an EAN-13 code, a counter and a
// graphic.
TEST_F(CliWindowMergeTest, TheWindowSendsTheBytesOfTheCommandLine)
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.rows[0].msg = "Guest ${name}";
    layout.rows[1].msg = "No. 100~";
    layout.rows[11].font = "EAN13";
    layout.rows[11].msg = "${code}";
    layout.rows[12].row = 300;
    layout.rows[12].column = 400;
    layout.rows[12].font = "QR6";
    layout.rows[12].width = "3";
    layout.rows[12].msg = "seat ${seat}";
    layout.rows[13].row = 20;
    layout.rows[13].column = 700;
    layout.rows[13].font = "BMP";
    layout.rows[13].msg = "/pictures/disc.bmp";
    layout.graphics[13] = files::makeGraphicData(files::GraphicFormat::Bmp,
                                                 fileBytes(testDataFile("disc.bmp")).toStdString());
    const QString layoutFile = scratch.writeLayout("guests.txt", layout);
    const QString data =
        scratch.write("guests.csv", QByteArray("\xEF\xBB\xBFname;seat;code\r\n"
                                               "Ada;A1;400638133393\r\n"
                                               "\"Brian \"\"B\"\"; Jr.\";B2;400638133394\r\n"
                                               "Zoë;C3;012345678905\r\n"));

    cli::test::CliRun run;
    const QByteArray expected = cliSend(layoutFile, data, {"--copies", "2"}, &run);
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    ASSERT_EQ(expected.count("<p>"), 6);
    ASSERT_TRUE(expected.contains("Guest Brian \"B\"; Jr."));
    ASSERT_TRUE(expected.contains("Guest Zo\xC3\xAB"));

    openWindow(layoutFile, data, "2");
    EXPECT_EQ(merge->findChild<QLabel*>("dataSummary")->text(), "3 records make 6 tickets.");
    print();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return printer->received().size() >= expected.size(); }, kTimeoutMs));
    EXPECT_TRUE(printer->received() == expected)
        << "ombrel-cli sent " << expected.size() << " bytes, the window "
        << printer->received().size();
    EXPECT_EQ(printer->connections(), 1);
    EXPECT_TRUE(status().startsWith("The printer took the whole job: 6 tickets"))
        << status().toStdString();
    EXPECT_TRUE(statuses.contains(status())) << "the window's status line says it too";
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

// "Bob <p> Smith" would print a ticket early: refused with the command line's words, and
// nothing sent. Values allowed to carry commands go out as the command line's
// --allow-commands sends them.
TEST_F(CliWindowMergeTest, AValueThatWouldChangeTheJobIsRefusedAsOnTheCommandLine)
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.rows[0].msg = "Guest ${name}";
    const QString layoutFile = scratch.writeLayout("guests.txt", layout);
    const QString data =
        scratch.write("guests.csv", QByteArray("name\nAda\nBob <p> Smith\nChen\n"));

    cli::test::CliRun run;
    EXPECT_TRUE(cliSend(layoutFile, data, {}, &run).isEmpty());
    ASSERT_EQ(run.exit_code, 2) << run.err.toStdString();
    const QString prefix = QStringLiteral("ombrel-cli send: ");
    const QString cliError = QString::fromUtf8(run.err).trimmed();
    ASSERT_TRUE(cliError.startsWith(prefix)) << cliError.toStdString();
    const QString refusal = cliError.mid(prefix.size());
    ASSERT_TRUE(refusal.startsWith(data + ":3: column name: the value \"Bob <p> Smith\""))
        << refusal.toStdString();

    openWindow(layoutFile, data, "1");
    print();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], "Nothing was sent.\n" + refusal);
    QTest::qWait(100);
    EXPECT_EQ(printer->totalReceived(), 0);

    const QByteArray allowed = cliSend(layoutFile, data, {"--allow-commands"}, &run);
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    merge->findChild<QCheckBox*>("dataAllowCommands")->setChecked(true);
    print();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return printer->received().size() >= allowed.size(); }, kTimeoutMs));
    EXPECT_TRUE(printer->received() == allowed);
    EXPECT_EQ(allowed.count("<p>"), 4) << "the value's <p> prints a ticket of its own";
}

} // namespace
