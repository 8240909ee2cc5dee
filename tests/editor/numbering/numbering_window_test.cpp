// "Numbering…" in a window: the serial's next number and step are an edit of the layout
// (undone, saved and restored with it), and a shared counter set there numbers every PRINT
// from a block of its own.

#include "database/database_url.h"
#include "database/serial_counter.h"
#include "editor/data_merge/data_merge_dialog.h"
#include "editor/numbering/numbering_dialog.h"
#include "editor/window/editor_settings.h"
#include "editor/window/main_window.h"
#include "layout_file_window_fixture.h"
#include "loopback_printer.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace ombrel::editor::test {
namespace {

using printer::test_support::closedLoopbackPort;
using printer::test_support::LoopbackPrinter;

constexpr int kTimeoutMs = 30000;

// What the dialog is given: its four fields as typed.
struct Typed
{
    QString next;
    QString step;
    QString url;
    QString name;
};

class NumberingWindow
{
public:
    NumberingWindow(Dialogs& dialogs, quint16 port, EditorSettings* kept = nullptr)
    {
        EditorOptions options;
        options.printer_address = QStringLiteral("127.0.0.1");
        options.printer_port = port;
        options.kept_settings = kept;
        window = std::make_unique<MainWindow>(dialogs, options);
        QObject::connect(window.get(), &MainWindow::statusChanged,
                         [this](const QString& message) { statuses << message; });
        window->runOpeningStep();
    }

    QLineEdit* field(const char* name) const
    {
        return window->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    NumberingDialog* openDialog() const
    {
        auto* item = window->menuBar()->findChild<QAction*>(QStringLiteral("EditNumbering"));
        EXPECT_TRUE(item);
        if (!item)
            return nullptr;
        item->trigger();
        auto* dialog = window->findChild<NumberingDialog*>(QStringLiteral("numbering_dialog"));
        EXPECT_TRUE(dialog && dialog->isVisible());
        return dialog;
    }
    // Types into the dialog's fields and presses OK; true when the dialog closed.
    bool choose(const Typed& typed) const
    {
        NumberingDialog* dialog = openDialog();
        if (!dialog)
            return false;
        for (const auto& [name, text] :
             {std::pair{"numbering_next", &typed.next}, std::pair{"numbering_step", &typed.step},
              std::pair{"numbering_counter_url", &typed.url},
              std::pair{"numbering_counter_name", &typed.name}}) {
            auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
            EXPECT_TRUE(edit) << name;
            if (edit)
                edit->setText(*text);
        }
        dialog->findChild<QPushButton*>(QStringLiteral("numbering_ok"))->click();
        return !dialog->isVisible();
    }
    void print() const { window->findChild<QPushButton*>(QStringLiteral("BevelButton1"))->click(); }
    bool waitUntilSaid(const QString& start, int from = 0) const
    {
        return QTest::qWaitFor(
            [&] {
                for (int i = from; i < statuses.size(); ++i) {
                    if (statuses[i].startsWith(start))
                        return true;
                }
                return false;
            },
            kTimeoutMs);
    }
    bool waitUntilConnected() const
    {
        auto* socket = window->findChild<QTcpSocket*>(QStringLiteral("TCPSocket1"));
        return QTest::qWaitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; },
                               kTimeoutMs);
    }

    std::unique_ptr<MainWindow> window;
    QStringList statuses;
};

// The serial numbers a job prints in "No. N" texts, ticket by ticket.
std::vector<long long> serialsIn(const QByteArray& job)
{
    static const QRegularExpression number(QStringLiteral("No\\. (-?\\d+)"));
    std::vector<long long> serials;
    auto matches = number.globalMatch(QString::fromLatin1(job));
    while (matches.hasNext())
        serials.push_back(matches.next().captured(1).toLongLong());
    return serials;
}

// The counter's next number, read by taking a block of no numbers.
std::int64_t counterNext(const QString& url, const char* name)
{
    return database::reserveSerials(database::parseDatabaseUrl(url.toStdString()), name, 1, 0, 1)
        .first;
}

// Each row sets the serial through the dialog; the job numbers its copies from it, one undo
// takes it back, and the layout is changed until saved.
struct SerialRow
{
    const char* why;
    Typed typed;
    model::SerialNumbering expected;
    const char* first_two; // what copies 1 and 2 print
};

const SerialRow kSerialRows[] = {
    {"a box office's first number", {"1001", "1", "", ""}, {1001, 1}, "No. 001001 No. 001002"},
    {"a step of ten, blanks around the numbers",
     {" 50 ", "10 ", "", ""},
     {50, 10},
     "No. 000050 No. 000060"},
    {"counting down", {"9", "-1", "", ""}, {9, -1}, "No. 000009 No. 000008"},
};

class NumberingDialogTest : public LayoutFileWindowTest,
                            public ::testing::WithParamInterface<SerialRow>
{};

TEST_P(NumberingDialogTest, SetsTheSerialAsOneEditOfTheLayout)
{
    const SerialRow& row = GetParam();
    SCOPED_TRACE(row.why);
    field("msg4")->setText("No. ${serial:6}");
    field("copies")->setText("2");
    window->requestRepaint();
    dialogs.save_file = folder.filePath("before.ombrel");
    trigger("FileSaveAs");
    ASSERT_FALSE(window->hasUnsavedChanges());
    const model::TicketLayout before = window->layout();

    auto* item = window->menuBar()->findChild<QAction*>(QStringLiteral("EditNumbering"));
    ASSERT_TRUE(item);
    item->trigger();
    auto* dialog = window->findChild<NumberingDialog*>(QStringLiteral("numbering_dialog"));
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("numbering_next"))->text(), "1")
        << "the defaults show";
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("numbering_step"))->text(), "1");
    dialog->findChild<QLineEdit*>(QStringLiteral("numbering_next"))->setText(row.typed.next);
    dialog->findChild<QLineEdit*>(QStringLiteral("numbering_step"))->setText(row.typed.step);
    dialog->findChild<QPushButton*>(QStringLiteral("numbering_ok"))->click();
    EXPECT_FALSE(dialog->isVisible());

    EXPECT_EQ(window->layout().serial, row.expected);
    const std::string job = window->printJob().flatten();
    const std::string first_two = row.first_two;
    EXPECT_NE(job.find(first_two.substr(0, first_two.find(' ', 4))), std::string::npos) << job;
    EXPECT_NE(job.find(first_two.substr(first_two.find(' ', 4) + 1)), std::string::npos) << job;
    EXPECT_TRUE(window->hasUnsavedChanges());
    EXPECT_TRUE(window->windowTitle().contains('*'));

    // One undo step, named for it; redo brings it back.
    trigger("EditUndo");
    EXPECT_EQ(window->layout().serial, before.serial);
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_NE(window->printJob().flatten().find("No. 000001"), std::string::npos);
    trigger("EditRedo");
    EXPECT_EQ(window->layout().serial, row.expected);

    // Saved and opened again, the serial comes back.
    dialogs.save_file = folder.filePath("numbered.ombrel");
    trigger("FileSaveAs");
    EXPECT_FALSE(window->hasUnsavedChanges());
    ASSERT_TRUE(window->openLayoutFile(folder.filePath("before.ombrel")));
    EXPECT_EQ(window->layout().serial, before.serial);
    ASSERT_TRUE(window->openLayoutFile(folder.filePath("numbered.ombrel")));
    EXPECT_EQ(window->layout().serial, row.expected);
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Choices, NumberingDialogTest, ::testing::ValuesIn(kSerialRows));

class NumberingFileTest : public LayoutFileWindowTest
{};

// OK on the dialog as it opened changes nothing: a layout that numbers nothing keeps its
// file's bytes, and nothing is unsaved.
TEST_F(NumberingFileTest, NumberingLeftAsItIsKeepsTheFileBytes)
{
    dialogs.save_file = folder.filePath("plain.ombrel");
    trigger("FileSaveAs");
    const QByteArray bytes = fileBytes(folder.filePath("plain.ombrel"));
    ASSERT_FALSE(bytes.isEmpty());
    trigger("EditNumbering");
    auto* dialog = window->findChild<NumberingDialog*>(QStringLiteral("numbering_dialog"));
    ASSERT_TRUE(dialog);
    dialog->findChild<QPushButton*>(QStringLiteral("numbering_ok"))->click();
    EXPECT_FALSE(window->hasUnsavedChanges());
    dialogs.save_file = folder.filePath("again.ombrel");
    trigger("FileSaveAs");
    EXPECT_EQ(fileBytes(folder.filePath("again.ombrel")), bytes);
}

// What the dialog refuses: it stays open, says why beneath the fields, and leaves the layout
// and the counter as they were.
struct RefusedRow
{
    const char* why;
    Typed typed;
    const char* said; // how the words beneath the fields begin
};

const RefusedRow kRefusedRows[] = {
    {"a next number that is no number", {"No. 5", "1", "", ""}, "The next number is a whole"},
    {"an empty step", {"1", "", "", ""}, "The step is a whole number"},
    {"a next number beyond 64 bits",
     {"9223372036854775808", "1", "", ""},
     "The next number is a whole"},
    {"a web address",
     {"1", "1", "http://127.0.0.1/counter", "gate-a"},
     "The counter's database is named by a URL"},
    {"a URL that holds a password",
     {"1", "1", "postgresql://box:secret@127.0.0.1/db", "gate-a"},
     "The counter's database URL cannot be used"},
    {"a counter without a name",
     {"1", "1", "sqlite:/tmp/counter.db", " "},
     "A shared counter needs a name"},
};

class NumberingRefusalTest : public ::testing::TestWithParam<RefusedRow>
{};

TEST_P(NumberingRefusalTest, KeepsTheDialogOpenAndSaysWhy)
{
    const RefusedRow& row = GetParam();
    CancellingDialogs dialogs;
    NumberingWindow window(dialogs, closedLoopbackPort());
    const model::TicketLayout before = window.window->layout();
    EXPECT_FALSE(window.choose(row.typed)) << row.why;
    auto* problem = window.window->findChild<QLabel*>(QStringLiteral("numbering_problem"));
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->isVisible()) << row.why;
    EXPECT_TRUE(problem->text().startsWith(QString::fromUtf8(row.said)))
        << row.why << ": " << problem->text().toStdString();
    EXPECT_FALSE(problem->text().contains(QStringLiteral("secret"))) << row.why;
    EXPECT_TRUE(window.window->layout() == before) << row.why;
}

INSTANTIATE_TEST_SUITE_P(Fields, NumberingRefusalTest, ::testing::ValuesIn(kRefusedRows));

class SharedCounterWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        url = QStringLiteral("sqlite:") + scratch.filePath("counters.db");
        // The database file must exist; the counter's table is made on the first block.
        QFile file(scratch.filePath("counters.db"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // A window printing row 4's "No. ${serial}" three times a job to `printer`.
    std::unique_ptr<NumberingWindow> station(LoopbackPrinter& printer,
                                             EditorSettings* kept = nullptr)
    {
        auto station = std::make_unique<NumberingWindow>(dialogs, printer.port(), kept);
        station->field("msg4")->setText("No. ${serial}");
        station->field("copies")->setText("3");
        station->window->requestRepaint();
        return station;
    }

    QTemporaryDir scratch;
    QString url;
    CancellingDialogs dialogs;
};

// Two PRINTs from one window and one from a second window on the same counter: each draws a
// block of its own, so no number prints twice; the layout's own serial stays where it is,
// and nothing of it is unsaved.
TEST_F(SharedCounterWindowTest, EveryPrintDrawsABlockOfItsOwn)
{
    LoopbackPrinter printer;
    ASSERT_TRUE(printer.listening());
    auto first = station(printer);
    ASSERT_TRUE(first->choose({"100", "1", url, "gate-a"}));
    EXPECT_EQ(first->window->layout().serial.next, 100);
    ASSERT_TRUE(first->waitUntilConnected());
    std::vector<long long> printed;
    for (int job = 0; job < 2; ++job) {
        const int said = static_cast<int>(first->statuses.size());
        first->print();
        ASSERT_TRUE(first->waitUntilSaid(QStringLiteral("The printer took the whole job"), said))
            << "job " << job << ": " << first->statuses.join('\n').toStdString();
        // The window keeps its connection: the printer's bytes run on from job to job.
        const std::size_t tickets = 3 * static_cast<std::size_t>(job + 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return serialsIn(printer.received()).size() == tickets; },
                                    kTimeoutMs));
    }
    printed = serialsIn(printer.received());
    const std::vector<long long> expected = {100, 101, 102, 103, 104, 105};
    EXPECT_EQ(printed, expected) << "a new counter starts at the layout's next number";
    EXPECT_EQ(first->window->layout().serial.next, 100) << "the counter moved on, not the layout";
    EXPECT_EQ(counterNext(url, "gate-a"), 106);

    // A second station on the same counter goes on from there.
    auto second = station(printer);
    ASSERT_TRUE(second->choose({"1", "1", url, "gate-a"}));
    ASSERT_TRUE(second->waitUntilConnected());
    second->print();
    ASSERT_TRUE(second->waitUntilSaid(QStringLiteral("The printer took the whole job")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return serialsIn(printer.received()).size() == 3; }, kTimeoutMs));
    const std::vector<long long> next = {106, 107, 108};
    EXPECT_EQ(serialsIn(printer.received()), next);
    EXPECT_EQ(counterNext(url, "gate-a"), 109);
}

// A PRINT that sends nothing (no printer listens) gives its block back, so the next job
// prints those numbers; a counter that cannot be reached sends nothing and says why.
TEST_F(SharedCounterWindowTest, AJobThatSentNothingGivesItsNumbersBack)
{
    NumberingWindow window(dialogs, closedLoopbackPort());
    window.field("msg4")->setText("No. ${serial}");
    window.window->requestRepaint();
    ASSERT_TRUE(window.choose({"7", "1", url, "gate-b"}));
    window.print();
    ASSERT_TRUE(window.waitUntilSaid(QStringLiteral("Nothing was sent")));
    EXPECT_EQ(counterNext(url, "gate-b"), 7) << window.statuses.join('\n').toStdString();

    ASSERT_TRUE(window.choose(
        {"7", "1", QStringLiteral("sqlite:") + scratch.filePath("none/x.db"), "gate-b"}));
    const int said = static_cast<int>(window.statuses.size());
    window.print();
    ASSERT_TRUE(window.waitUntilSaid(
        QStringLiteral("Nothing was sent: the serial numbers could not be taken"), said))
        << window.statuses.join('\n').toStdString();
}

// A print queue would print the layout's own numbers, which the other stations on the
// counter print too: with a counter set, a layout printing ${serial} is not handed to a
// queue, and the counter and the layout stay as they were. Without one, the queue is asked.
TEST_F(SharedCounterWindowTest, APrintQueueIsNotGivenNumbersTheCounterOwns)
{
    NumberingWindow window(dialogs, closedLoopbackPort());
    window.field("msg4")->setText("No. ${serial}");
    window.window->requestRepaint();
    ASSERT_TRUE(window.choose({"40", "1", url, "gate-c"}));
    auto* send = window.window->menuBar()->findChild<QAction*>(QStringLiteral("FileSendToQueue"));
    ASSERT_TRUE(send);
    const int said = static_cast<int>(window.statuses.size());
    send->trigger();
    ASSERT_TRUE(window.waitUntilSaid(
        QStringLiteral("Not sent to a print queue: this layout's serial numbers come from the "
                       "shared counter \"gate-c\""),
        said))
        << window.statuses.join('\n').toStdString();
    EXPECT_TRUE(send->isEnabled()) << "nothing is being handed to a queue";
    EXPECT_EQ(counterNext(url, "gate-c"), 1) << "no block was taken: the probe makes the counter";
    EXPECT_EQ(window.window->layout().serial.next, 40);
}

// The merge's Print numbers its whole run from one block of the counter, which a later
// PRINT goes on from; the layout's own next number stays.
TEST_F(SharedCounterWindowTest, TheMergedRunDrawsOneBlockForAllItsTickets)
{
    LoopbackPrinter printer;
    ASSERT_TRUE(printer.listening());
    DataFileDialogs files;
    NumberingWindow window(files, printer.port());
    window.field("msg0")->setText("${name}");
    window.field("msg4")->setText("No. ${serial}");
    window.field("copies")->setText("2");
    window.window->requestRepaint();
    ASSERT_TRUE(window.choose({"1", "1", url, "gate-m"}));
    // Another station has printed up to 499 already.
    database::reserveSerials(database::parseDatabaseUrl(url.toStdString()), "gate-m", 400, 100, 1);
    ASSERT_TRUE(window.waitUntilConnected());

    QFile data(scratch.filePath("guests.csv"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("name\nAda\nGrace\n");
    data.close();
    files.data_file = scratch.filePath("guests.csv");
    window.window->findChild<QAction*>(QStringLiteral("FilePrintWithData"))->trigger();
    auto* merge = window.window->findChild<DataMergeDialog*>(QStringLiteral("DataMergeDialog"));
    ASSERT_TRUE(merge);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !merge->checking(); }, kTimeoutMs));
    window.window->findChild<QPushButton*>(QStringLiteral("dataPrint"))->click();
    ASSERT_TRUE(window.waitUntilSaid(QStringLiteral("The printer took the whole job")))
        << window.statuses.join('\n').toStdString() << files.errors.join('\n').toStdString();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return serialsIn(printer.received()).size() == 4; }, kTimeoutMs));
    const std::vector<long long> merged = {500, 501, 502, 503};
    EXPECT_EQ(serialsIn(printer.received()), merged);
    EXPECT_TRUE(printer.received().contains("Grace"));
    EXPECT_EQ(counterNext(url, "gate-m"), 504);
    EXPECT_EQ(window.window->layout().serial.next, 1);
}

// The counter is the machine's: it is kept in the settings, and a new window takes it.
TEST_F(SharedCounterWindowTest, TheCounterIsKeptOnTheMachine)
{
    EditorSettings kept(scratch.filePath("settings.ini"));
    {
        NumberingWindow window(dialogs, closedLoopbackPort(), &kept);
        ASSERT_TRUE(window.choose({"1", "1", url, "gate-c"}));
        EXPECT_FALSE(window.window->hasUnsavedChanges()) << "the counter is not the layout's";
    }
    EditorSettings reread(scratch.filePath("settings.ini"));
    ASSERT_TRUE(reread.sharedCounter());
    EXPECT_EQ(reread.sharedCounter()->url, url);
    EXPECT_EQ(reread.sharedCounter()->name, "gate-c");
    NumberingWindow again(dialogs, closedLoopbackPort(), &reread);
    NumberingDialog* dialog = again.openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("numbering_counter_url"))->text(), url);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("numbering_counter_name"))->text(),
              "gate-c");
}

} // namespace
} // namespace ombrel::editor::test
