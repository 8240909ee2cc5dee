// File > "Print with data…" in the window, against printers of the test's own on
// 127.0.0.1: the file's columns beside the layout's placeholders, the records stepped
// through in the printed view, the checks of every record, a range of records printed, and
// a printer that refuses the connection or hangs up said in words.

#include "editor/common/dialogs.h"
#include "editor/data_merge/data_merge_dialog.h"
#include "editor/data_merge/merge_dialog_place.h"
#include "editor/window/main_window.h"
#include "files/layout_file.h"
#include "loopback_printer.h"
#include "model/demonstration_ticket.h"
#include "printer/socket_error_message.h"
#include "window_test_support.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace ombrel::editor::test {
namespace {

using printer::test_support::closedLoopbackPort;
using printer::test_support::LoopbackPrinter;

constexpr int kTimeoutMs = 30000;

using MergeDialogs = ombrel::editor::test::DataFileDialogs;

class DataMergeWindowTest : public ::testing::Test
{
protected:
    // A window on a printer of the test's own (or a port where nothing listens), with the
    // layout opened from a file and the data file written.
    void
    open(const model::TicketLayout& layout, const QByteArray& data,
         std::optional<LoopbackPrinter::Behaviour> printer_behaviour = LoopbackPrinter::Behaviour{})
    {
        EditorOptions options;
        options.printer_address = QStringLiteral("127.0.0.1");
        if (printer_behaviour) {
            printer = std::make_unique<LoopbackPrinter>(*printer_behaviour);
            ASSERT_TRUE(printer->listening());
            options.printer_port = printer->port();
        } else {
            options.printer_port = closedLoopbackPort();
        }
        window = std::make_unique<MainWindow>(dialogs, options);
        QObject::connect(window.get(), &MainWindow::statusChanged,
                         [this](const QString& message) { statuses << message; });
        window->runOpeningStep();
        if (printer_behaviour) {
            ASSERT_TRUE(QTest::qWaitFor(
                [this] {
                    return find<QTcpSocket>("TCPSocket1")->state() ==
                           QAbstractSocket::ConnectedState;
                },
                kTimeoutMs));
        }
        ASSERT_TRUE(write("layout.txt", QByteArray::fromStdString(files::fileFromLayout(layout))));
        ASSERT_TRUE(window->openLayoutFile(dir.filePath("layout.txt")));
        ASSERT_TRUE(write("data.csv", data));
        dialogs.data_file = dir.filePath("data.csv");
        find<QAction>("FilePrintWithData")->trigger();
        merge = window->findChild<DataMergeDialog*>("DataMergeDialog");
        ASSERT_TRUE(merge);
        ASSERT_TRUE(merge->isVisible());
        ASSERT_NO_FATAL_FAILURE(waitForTheCheck());
    }

    // The file is checked beside the window: waits until what it found is shown.
    void waitForTheCheck()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !merge->checking(); }, kTimeoutMs));
    }

    bool write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    template <typename T> T* find(const char* name) const
    {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            ADD_FAILURE() << "no control named " << name;
        return widget;
    }

    QStringList listed(const char* name) const
    {
        QStringList lines;
        auto* list = find<QListWidget>(name);
        for (int i = 0; list && i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }

    // Presses Print and waits until the run's job has ended one way or the other.
    void print()
    {
        find<QPushButton>("dataPrint")->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !merge->checking() && !merge->sending(); },
                                    kTimeoutMs));
    }

    QString status() const { return find<QLabel>("dataStatus")->text(); }

    // Waits until the window says the printer took the whole job.
    void waitForTheWholeJob()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return statuses.join('\n').contains("The printer took the whole job"); },
            kTimeoutMs))
            << statuses.join('\n').toStdString();
    }

    QTemporaryDir dir;
    MergeDialogs dialogs;
    std::unique_ptr<LoopbackPrinter> printer;
    std::unique_ptr<MainWindow> window;
    DataMergeDialog* merge = nullptr;
    QStringList statuses;
};

model::TicketLayout guestLayout()
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.rows[0].msg = "Guest ${name}";
    layout.rows[1].msg = "7000~";
    return layout;
}

// A text names a column the file lacks: the table says so beside the placeholder, the checks
// say which row names it, and Print sends nothing.
TEST_F(DataMergeWindowTest, APlaceholderWithoutAColumnIsSaidAndNothingIsSent)
{
    model::TicketLayout layout = guestLayout();
    layout.rows[2].msg = "Seat ${seat}";
    open(layout, "name,price\nAda,10\nBrian,12\n");

    auto* table = find<QTableWidget>("dataColumns");
    ASSERT_EQ(table->rowCount(), 3);
    const QString expected[3][2] = {
        {"${name}", "name"}, {"${seat}", "no such column"}, {"not used", "price"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(table->item(row, column)->text(), expected[row][column])
                << "row " << row << ", column " << column;

    const QString said = dir.filePath("data.csv") +
                         ":1: row 3's text names ${seat}, but the data has no column \"seat\"; "
                         "its columns are name, price";
    EXPECT_EQ(listed("dataFindings"), QStringList{said});
    print();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], "Nothing was sent.\n" + said);
    EXPECT_TRUE(status().contains(said));
    QTest::qWait(100);
    EXPECT_EQ(printer->totalReceived(), 0);
}

// Typing in the window while the dialog is open checks the file once the typing pauses, not
// at every keystroke, and with the text as it was last typed.
TEST_F(DataMergeWindowTest, TypingChecksTheFileOnceItPauses)
{
    open(guestLayout(), "name,seat\nAda,1\nBrian,2\n");
    QSignalSpy checks(merge, &DataMergeDialog::checkFinished);
    auto* text = find<QLineEdit>("msg2");
    text->setFocus();
    text->selectAll();
    // Keys a little apart, as a person types them: time enough for a check of two records.
    for (const char key : std::string_view("Seat ${seat}${row}")) {
        QTest::keyClick(text, key);
        QTest::qWait(60);
    }
    EXPECT_TRUE(merge->checking()) << "the edits are not checked yet";
    ASSERT_NO_FATAL_FAILURE(waitForTheCheck());
    EXPECT_EQ(checks.size(), 1);
    const QStringList said = listed("dataFindings");
    EXPECT_TRUE(said.join('\n').contains("names ${row}, but the data has no column"))
        << said.join('\n').toStdString();
    EXPECT_EQ(find<QTableWidget>("dataColumns")->item(1, 0)->text(), "${seat}");
}

// The copies make no pass of their own, but the run's totals follow them while the dialog is
// open.
TEST_F(DataMergeWindowTest, TheTotalsFollowTheCopiesField)
{
    open(guestLayout(), "name\nAda\nBrian\n");
    auto* copies = find<QLineEdit>("copies");
    for (const auto& [typed, said] : {std::pair{"5", "2 records make 10 tickets."},
                                      std::pair{"1", "2 records make 2 tickets."}}) {
        copies->setText(typed);
        ASSERT_NO_FATAL_FAILURE(waitForTheCheck());
        EXPECT_EQ(find<QLabel>("dataSummary")->text(), said) << "copies " << typed;
    }
}

// The records step through the printed view, each with its own tickets and findings; the
// checks list what every record prints wrong with its line; closing gives the view back to
// the layout.
TEST_F(DataMergeWindowTest, RecordsStepThroughThePrintedViewWithTheirFindings)
{
    model::TicketLayout layout = guestLayout();
    layout.rows[11].font = "EAN13";
    layout.rows[11].msg = "${code}";
    open(layout, "name,code,n\nAda,400638133393,1\nBrian,123,3\nChen,400638133393,2\n");
    find<QComboBox>("dataQuantity")->setCurrentText("n");
    ASSERT_NO_FATAL_FAILURE(waitForTheCheck());

    EXPECT_TRUE(find<QAction>("ViewPrintedTicket")->isChecked());
    const auto shown = [this] { return find<QLabel>("copy_of")->text(); };
    const auto findings = [this] { return listed("printed_findings").join('\n'); };
    EXPECT_EQ(shown(), "copy 1 of 1");
    EXPECT_FALSE(findings().contains("row 12")) << findings().toStdString();

    find<QPushButton>("dataNext")->click();
    EXPECT_EQ(find<QSpinBox>("dataRecord")->value(), 2);
    EXPECT_EQ(shown(), "copy 1 of 3");
    EXPECT_TRUE(findings().contains("row 12"))
        << "three digits of EAN-13: " << findings().toStdString();
    find<QPushButton>("dataLast")->click();
    EXPECT_EQ(shown(), "copy 1 of 2");

    // The layout's own findings (two rows of the demonstration ticket lie beyond the
    // ticket) are said once, at the first record; the data's, at the record that has them.
    const QStringList checks = listed("dataFindings");
    const QString file = dir.filePath("data.csv");
    ASSERT_EQ(checks.size(), 3) << checks.join('\n').toStdString();
    EXPECT_TRUE(checks[0].startsWith(file + ":2: row 9: starts at")) << checks[0].toStdString();
    EXPECT_TRUE(checks[1].startsWith(file + ":2: row 11: starts at")) << checks[1].toStdString();
    EXPECT_TRUE(checks[2].startsWith(file + ":3: row 12: EAN13 data \"123\""))
        << checks[2].toStdString();
    EXPECT_EQ(find<QLabel>("dataSummary")->text(), "3 records make 6 tickets.");

    merge->close();
    EXPECT_FALSE(find<QAction>("ViewPrintedTicket")->isChecked());
}

// "Records" as the command line's --records: only those records print, their counters
// numbered through the tickets that print. The copies field typed while the dialog is open
// counts, as it does for PRINT.
TEST_F(DataMergeWindowTest, ARangePrintsOnlyThoseRecords)
{
    open(guestLayout(), "name\nAda\nBrian\nChen\nDora\nEmil\n");
    find<QLineEdit>("dataRecords")->setText("2,4-5");
    find<QLineEdit>("copies")->setText("2");
    print();
    ASSERT_NO_FATAL_FAILURE(waitForTheWholeJob());
    const QByteArray received = printer->received();
    EXPECT_EQ(received.count("<p>"), 6);
    for (const char* name : {"Guest Brian", "Guest Dora", "Guest Emil"})
        EXPECT_EQ(received.count(name), 2) << name;
    for (const char* name : {"Guest Ada", "Guest Chen"})
        EXPECT_FALSE(received.contains(name)) << name;
    const qsizetype in_order[] = {
        received.indexOf("Guest Brian"), received.indexOf("7000"), received.indexOf("7001"),
        received.indexOf("Guest Dora"),  received.indexOf("7002"), received.indexOf("7003"),
        received.indexOf("Guest Emil"),  received.indexOf("7004"), received.indexOf("7005")};
    for (std::size_t k = 1; k < std::size(in_order); ++k)
        EXPECT_LT(in_order[k - 1], in_order[k]) << "at " << k;
    EXPECT_GE(in_order[0], 0);
    EXPECT_FALSE(received.contains("7006"));
    EXPECT_TRUE(status().contains("The printer took the whole job: 6 tickets"))
        << status().toStdString();

    // A range beyond the file's last record, or one that cannot be read, prints nothing.
    const char* const wrong[][2] = {
        {"2-9", "\"Records\" asks for record 9, but the data has 5 records"},
        {"0", "\"Records\" takes record numbers and ranges from 1, as \"2-10,15\", not \"0\""},
    };
    const qint64 before = printer->totalReceived();
    for (const auto& [records, said] : wrong) {
        SCOPED_TRACE(records);
        dialogs.errors.clear();
        find<QLineEdit>("dataRecords")->setText(records);
        print();
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].contains(said)) << dialogs.errors[0].toStdString();
    }
    QTest::qWait(100);
    EXPECT_EQ(printer->totalReceived(), before);
}

// After a run, the layout's own numbered rows move on by the tickets that went out, as after
// PRINT; a row that takes its text from the data keeps its placeholder, increment or not.
TEST_F(DataMergeWindowTest, OnlyTheLayoutsOwnNumberedRowsMoveOnAfterARun)
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.rows[0].msg = "${n}";
    layout.rows[2].msg = "500";
    open(layout, "n\n10\n20\n30\n");
    // The increments are the window's, not the layout file's.
    find<QLineEdit>("inc0")->setText("1");
    find<QLineEdit>("inc2")->setText("1");
    find<QLineEdit>("copies")->setText("2");
    print();
    ASSERT_NO_FATAL_FAILURE(waitForTheWholeJob());
    EXPECT_EQ(printer->received().count("<p>"), 6);
    EXPECT_EQ(find<QLineEdit>("msg2")->text(), "506");
    EXPECT_EQ(find<QLineEdit>("msg0")->text(), "${n}");
}

// Nothing lost in silence: a refused connection and a printer that hangs up part-way are
// said in the window's words, in the dialog and on the status line, with how much went out.
TEST_F(DataMergeWindowTest, APrinterThatRefusesOrHangsUpIsReported)
{
    open(guestLayout(), "name\nAda\nBrian\nChen\n", std::nullopt);
    print();
    EXPECT_TRUE(status().startsWith("Nothing was sent: there is no connection to the printer"))
        << status().toStdString();
    EXPECT_FALSE(find<QLabel>("error")->isHidden());
    EXPECT_TRUE(find<QPushButton>("dataPrint")->isEnabled());
    merge->close();
    window.reset();

    // A job of some megabytes, so that the printer hangs up while it goes out.
    model::TicketLayout large = guestLayout();
    large.rows[12].msg = std::string(20000, 'A');
    LoopbackPrinter::Behaviour hangs_up;
    hangs_up.hang_up_after = 100000;
    QByteArray data("name\n");
    for (int i = 0; i < 300; ++i)
        data += "Guest" + QByteArray::number(i) + "\n";
    open(large, data, hangs_up);
    print();
    EXPECT_TRUE(status().startsWith("The connection to the printer ended during the job: at most "))
        << status().toStdString();
    EXPECT_TRUE(status().contains("of 300 tickets")) << status().toStdString();
    EXPECT_TRUE(statuses.contains(status())) << "the window's status line says it too";
}

} // namespace
} // namespace ombrel::editor::test

namespace ombrel::editor::test {
namespace {

// The progress bar ends full once the printer took the whole job, beside the outcome.
TEST_F(DataMergeWindowTest, TheProgressReachesTheEndWithTheOutcome)
{
    open(guestLayout(), "name\nAda\nBrian\n");
    print();
    ASSERT_NO_FATAL_FAILURE(waitForTheWholeJob());
    EXPECT_EQ(find<QProgressBar>("dataProgress")->value(),
              find<QProgressBar>("dataProgress")->maximum());
}

// A file that begins with a byte-order mark is read by the mark, even after another file was
// read as Windows-1252: its first column is "name", not the mark's bytes and "name".
TEST_F(DataMergeWindowTest, AByteOrderMarkDecidesTheEncodingOfTheFileItStarts)
{
    open(guestLayout(), "name\nAda\n", std::nullopt);
    auto* encoding = find<QComboBox>("dataEncoding");
    encoding->setCurrentText("Windows-1252");
    ASSERT_NO_FATAL_FAILURE(waitForTheCheck());
    ASSERT_TRUE(write("marked.csv", "\xEF\xBB\xBFname,seat\nZo\xC3\xAB,1\nBen,2\n"));
    dialogs.data_file = dir.filePath("marked.csv");
    ASSERT_TRUE(merge->chooseFile());
    ASSERT_NO_FATAL_FAILURE(waitForTheCheck());
    EXPECT_EQ(encoding->currentIndex(), 0);
    auto* table = find<QTableWidget>("dataColumns");
    ASSERT_GE(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), "${name}");
    EXPECT_EQ(table->item(0, 1)->text(), "name");
    EXPECT_EQ(merge->lastCheck().records, 2);
}

// On a 1366 by 768 screen the dialog goes beside or under the printed ticket, at least at its
// smallest size, so the records it shows stay in sight.
TEST_F(DataMergeWindowTest, TheDialogFitsA1366By768ScreenBesideThePrintedTicket)
{
    open(guestLayout(), "name\nAda\n", std::nullopt);
    const QWidget* view = find<QWidget>("printed_ticket");
    ASSERT_TRUE(view->isVisible()) << "the records show in the printed view";
    const QRect screen(0, 0, 1366, 768);
    // The window at the screen's top left under a title bar, as a small screen puts it.
    const QRect ticket(view->mapTo(window.get(), QPoint(0, 0)) + QPoint(0, 30), view->size());
    const QSize frame(16, 40);
    const QRect place =
        mergeDialogPlace(screen, ticket, QSize(620, 720) + frame, merge->minimumSizeHint() + frame);
    EXPECT_TRUE(screen.contains(place));
    EXPECT_FALSE(place.intersects(ticket));
    EXPECT_GE(place.height(), merge->minimumSizeHint().height() + frame.height());
    EXPECT_GE(place.width(), merge->minimumSizeHint().width() + frame.width());

    const struct
    {
        QRect clear;
        QRect expected;
    } cases[] = {
        {{0, 0, 1110, 500}, {0, 500, 636, 268}}, // under it: the widest side
        {{0, 0, 600, 768}, {600, 0, 636, 760}},  // beside it
    };
    for (const auto& c : cases)
        EXPECT_EQ(mergeDialogPlace(screen, c.clear, {636, 760}, {300, 200}), c.expected);
}

} // namespace
} // namespace ombrel::editor::test
