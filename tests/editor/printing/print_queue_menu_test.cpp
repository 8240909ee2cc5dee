// "Send to print queue…" in the File menu, against a scheduler of the tests' own
// (CupsFixture) made the window's default server through CUPS_SERVER. Dialogs are answered
// without modal loops; the window's event loop must keep running while CUPS is asked.
#include "cups_test.h"
#include "editor_window_fixture.h"

#include "editor/common/dialogs.h"
#include "editor/data_merge/data_merge_dialog.h"
#include "editor/window/main_window.h"
#include "files/layout_file.h"
#include "model/demonstration_ticket.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace ombrel::editor::test {
namespace {

using printer::test_support::closedLoopbackPort;
using printer::test_support::CupsFixture;

constexpr int kTimeoutMs = 30000;

// Chooses the queue named in advance, runs what the test wants done while the user
// chooses, and keeps every message the window shows.
class QueueDialogs : public Dialogs
{
public:
    struct Message
    {
        QString title;
        QString text;
        bool error;
    };

    std::optional<QString> openFileName(QWidget*, const QString&) override { return open_file; }
    std::optional<QString> saveFileName(QWidget*, const QString&) override { return save_file; }
    bool confirmPrint(QPrinter&) override { return false; }
    void showError(QWidget*, const QString& title, const QString& message) override
    {
        messages.push_back({title, message, true});
    }
    void showMessage(QWidget*, const QString& title, const QString& message) override
    {
        messages.push_back({title, message, false});
    }
    std::optional<int> chooseItem(QWidget*, const QString&, const QString&,
                                  const QStringList& items) override
    {
        offered = items;
        if (while_choosing)
            while_choosing();
        for (int i = 0; i < items.size(); ++i)
            if (items[i] == queue || items[i].startsWith(queue + QLatin1Char(' ')))
                return i;
        return std::nullopt;
    }

    std::optional<QString> open_file;
    std::optional<QString> save_file;
    QString queue; // the queue to choose; none chosen when it is not offered
    std::function<void()> while_choosing;
    QStringList offered;
    std::vector<Message> messages;
};

class PrintQueueMenuTest : public printer::test_support::CupsTest
{
public:
    // The window asks the default server, which CUPS_SERVER names.
    static void useServer(const QString& server) { qputenv("CUPS_SERVER", server.toUtf8()); }

    // A queue named after the test, delivering to a new listener, and chosen in the dialog.
    QString addChosenQueue()
    {
        dialogs.queue = addQueueWithPrinter();
        return dialogs.queue;
    }

protected:
    void SetUp() override
    {
        CupsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        useServer(cups->server());
        window = std::make_unique<MainWindow>(dialogs, loopbackOptions());
        window->runOpeningStep();
    }
    void TearDown() override
    {
        window.reset();
        CupsTest::TearDown();
        qunsetenv("CUPS_SERVER");
    }

    QAction* item() const
    {
        auto* action = window->findChild<QAction*>(QStringLiteral("FileSendToQueue"));
        EXPECT_TRUE(action) << "no File menu item FileSendToQueue";
        return action;
    }

    // Chooses the menu item and runs the event loop until the send has ended, when the item
    // is enabled again. Counts the ticks of a 10 ms timer meanwhile.
    void sendThroughMenu()
    {
        ticks = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
        timer.start();
        item()->trigger();
        EXPECT_FALSE(item()->isEnabled()) << "the item waits while a send is under way";
        EXPECT_TRUE(QTest::qWaitFor([this] { return item()->isEnabled(); }, kTimeoutMs))
            << "the send never ended";
    }

    QByteArray job() const
    {
        const std::string bytes = window->printJob().flatten();
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    // The job id in "... as job N ...".
    static int jobIdIn(const QString& message)
    {
        const auto match = QRegularExpression(QStringLiteral("as job (\\d+)")).match(message);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }

    // The job id of a message that says the job was queued on `queue`, checked to say just
    // that.
    static int queuedJobIn(const QueueDialogs::Message& message, const QString& queue)
    {
        EXPECT_FALSE(message.error) << message.text.toStdString();
        EXPECT_EQ(message.title.toStdString(), "Sent to print queue");
        const int job_id = jobIdIn(message.text);
        EXPECT_EQ(
            message.text.toStdString(),
            QStringLiteral("Queued on \"%1\" as job %2.").arg(queue).arg(job_id).toStdString());
        return job_id;
    }

    QueueDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    int ticks = 0;
};

// Layouts whose job must reach the queue's printer byte for byte, and the title it gets.
struct MenuDeliveryCase
{
    const char* name;
    void (*prepare)(PrintQueueMenuTest& test, MainWindow& window, QueueDialogs& dialogs,
                    const QTemporaryDir& dir);
    const char* title;
};

// Names the row in test listings.
void PrintTo(const MenuDeliveryCase& row, std::ostream* out)
{
    *out << row.name;
}

class MenuDeliveryTest : public PrintQueueMenuTest,
                         public ::testing::WithParamInterface<MenuDeliveryCase>
{};

TEST_P(MenuDeliveryTest, JobArrivesByteForByte)
{
    const MenuDeliveryCase& row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString queue = addChosenQueue();
    ASSERT_TRUE(cups->setDefaultQueue(queue)) << cups->failure().toStdString();
    row.prepare(*this, *window, dialogs, dir);
    // The copy count has no handler: only the send's own pass takes it in.
    window->findChild<QLineEdit*>(QStringLiteral("copies"))->setText(QStringLiteral("2"));

    sendThroughMenu();
    ASSERT_FALSE(dialogs.offered.isEmpty()) << "no queue was offered";
    EXPECT_TRUE(dialogs.offered.front().startsWith(queue + QStringLiteral(" (default")))
        << "the default queue comes first: " << dialogs.offered.front().toStdString();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QueueDialogs::Message& message = dialogs.messages.front();
    const int job_id = queuedJobIn(message, queue);
    EXPECT_EQ(cups->jobAttribute(job_id, "job-name").toStdString(), row.title);

    const QByteArray expected = job();
    EXPECT_EQ(expected.count("<p>"), 2);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return printer->received().size() >= expected.size(); }, kTimeoutMs));
    EXPECT_TRUE(printer->received() == expected)
        << "received " << printer->received().size() << " bytes of " << expected.size();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MenuDeliveryTest,
    ::testing::Values(
        // The start-up ticket; without a layout file the job has the default title.
        MenuDeliveryCase{
            "Demonstration",
            [](PrintQueueMenuTest&, MainWindow&, QueueDialogs&, const QTemporaryDir&) {},
            "Ombrel ticket"},
        // A BMP graphic whose bytes hold 0 and 13, imported through "get graphics".
        MenuDeliveryCase{"GraphicRow",
                         [](PrintQueueMenuTest&, MainWindow& window, QueueDialogs& dialogs,
                            const QTemporaryDir&) {
                             dialogs.open_file = QStringLiteral(TEST_DATA_DIR "/disc.bmp");
                             window.findChild<QComboBox*>(QStringLiteral("font12"))
                                 ->setCurrentText(QStringLiteral("BMP"));
                             window.findChild<QPushButton*>(QStringLiteral("get_file12"))->click();
                             ASSERT_FALSE(window.layout().graphics[12].empty())
                                 << "the graphic was not imported";
                         },
                         "Ombrel ticket"},
        // A saved layout names the job after its file.
        MenuDeliveryCase{"SavedLayout",
                         [](PrintQueueMenuTest&, MainWindow& window, QueueDialogs& dialogs,
                            const QTemporaryDir& dir) {
                             dialogs.save_file = dir.filePath(QStringLiteral("gala night.txt"));
                             window.findChild<QPushButton*>(QStringLiteral("save"))->click();
                             ASSERT_TRUE(QFile::exists(*dialogs.save_file));
                         },
                         "gala night.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the window says when the job does not go, or is held.
struct MenuOutcomeCase
{
    const char* name;
    void (*prepare)(PrintQueueMenuTest& test, CupsFixture& cups, QueueDialogs& dialogs);
    const char* title; // of the one message; none for a cancelled choice
    const char* words; // part of the message
};

// Names the row in test listings.
void PrintTo(const MenuOutcomeCase& row, std::ostream* out)
{
    *out << row.name;
}

class MenuOutcomeTest : public PrintQueueMenuTest,
                        public ::testing::WithParamInterface<MenuOutcomeCase>
{};

TEST_P(MenuOutcomeTest, SaysWhatBecameOfTheJob)
{
    const MenuOutcomeCase& row = GetParam();
    row.prepare(*this, *cups, dialogs);
    sendThroughMenu();
    if (!row.title) {
        EXPECT_TRUE(dialogs.messages.empty()) << "a cancelled choice says nothing";
    } else {
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const QueueDialogs::Message& message = dialogs.messages.front();
        EXPECT_TRUE(message.error);
        EXPECT_EQ(message.title.toStdString(), row.title);
        EXPECT_TRUE(message.text.contains(QString::fromUtf8(row.words)))
            << message.text.toStdString();
    }
    if (printer) {
        QTest::qWait(100);
        EXPECT_EQ(printer->connections(), 0) << "nothing reaches the printer";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, MenuOutcomeTest,
    ::testing::Values(
        // A closed loopback port: the listing is refused at once.
        MenuOutcomeCase{"NoServer",
                        [](PrintQueueMenuTest&, CupsFixture&, QueueDialogs&) {
                            PrintQueueMenuTest::useServer(
                                QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort()));
                        },
                        "Not sent to a print queue", "No print server answers at 127.0.0.1:"},
        // The queue goes away while the user chooses it.
        MenuOutcomeCase{"QueueRemovedWhileChoosing",
                        [](PrintQueueMenuTest& test, CupsFixture& cups, QueueDialogs& dialogs) {
                            const QString queue = test.addChosenQueue();
                            dialogs.while_choosing = [&cups, queue] {
                                EXPECT_TRUE(cups.removeQueue(queue));
                            };
                        },
                        "Not sent to a print queue", "has no queue named"},
        MenuOutcomeCase{"StoppedQueue",
                        [](PrintQueueMenuTest& test, CupsFixture& cups, QueueDialogs&) {
                            EXPECT_TRUE(cups.stopQueue(test.addChosenQueue()));
                        },
                        "Held in the print queue", "Held on \""},
        MenuOutcomeCase{"ChoiceCancelled",
                        [](PrintQueueMenuTest& test, CupsFixture&, QueueDialogs& dialogs) {
                            test.addChosenQueue();
                            dialogs.queue.clear();
                        },
                        nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A scheduler that stands still for a second, once while it lists its queues and once
// while it takes the job: the window keeps handling events all the while, and the job
// still arrives whole.
TEST_F(PrintQueueMenuTest, SlowServerNeverFreezesTheWindow)
{
    addChosenQueue();
    auto standStill = [] {
        cups->pause();
        QTimer::singleShot(1000, [] { cups->resume(); });
    };
    int ticks_while_listing = -1;
    dialogs.while_choosing = [&] {
        ticks_while_listing = ticks;
        ticks = 0;
        standStill();
    };
    standStill();
    sendThroughMenu();
    EXPECT_GT(ticks_while_listing, 20) << "the window stood still while the queues were listed";
    EXPECT_GT(ticks, 20) << "the window stood still while the job was handed over";
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_FALSE(dialogs.messages.front().error) << dialogs.messages.front().text.toStdString();
    const QByteArray expected = job();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return printer->received().size() >= expected.size(); }, kTimeoutMs));
    EXPECT_TRUE(printer->received() == expected);
}

// A pool (a CUPS class) is offered beside its printers, marked as a pool of so many
// printers, the printers' lines as they always were; chosen, it takes the job and hands it
// to its printer that takes it.
TEST_F(PrintQueueMenuTest, APoolIsOfferedAndTakesTheJob)
{
    const QString working = addQueueWithPrinter("_working");
    const QString refusing = addQueueTo(closedLoopbackPort(), "_refusing");
    const QString pool = QString(working).replace(QStringLiteral("_working"), "_pool");
    ASSERT_TRUE(cups->addPool(pool, {refusing, working})) << cups->failure().toStdString();
    dialogs.queue = pool;

    sendThroughMenu();
    EXPECT_TRUE(dialogs.offered.contains(pool + QStringLiteral(" (pool of 2 printers)")))
        << dialogs.offered.join('\n').toStdString();
    EXPECT_TRUE(dialogs.offered.contains(working)) << dialogs.offered.join('\n').toStdString();
    EXPECT_TRUE(dialogs.offered.contains(refusing)) << dialogs.offered.join('\n').toStdString();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    queuedJobIn(dialogs.messages.front(), pool);
    const QByteArray expected = job();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return printer->received().size() >= expected.size(); }, kTimeoutMs));
    EXPECT_TRUE(printer->received() == expected)
        << "received " << printer->received().size() << " bytes of " << expected.size();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// "Send to print queue…" in File > "Print with data…": a run of three records goes to the
// chosen queue as one job of all its tickets, titled with the layout and the record count,
// with the bytes the command line makes of the same layout and file; the row the data fills
// keeps its placeholder.
TEST_F(PrintQueueMenuTest, MergedRunGoesToTheQueueAsOneJob)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString queue = addChosenQueue();
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.rows[0].msg = "Guest ${name}";
    const QString layout_path = dir.filePath("guests.txt");
    const QString data_path = dir.filePath("guests.csv");
    ASSERT_TRUE(writeFile(layout_path, QByteArray::fromStdString(files::fileFromLayout(layout))));
    ASSERT_TRUE(writeFile(data_path, "name\nAda\nBrian\nChen\n"));
    ASSERT_TRUE(window->openLayoutFile(layout_path));
    dialogs.open_file = data_path;
    window->findChild<QAction*>(QStringLiteral("FilePrintWithData"))->trigger();
    auto* merge = window->findChild<DataMergeDialog*>(QStringLiteral("DataMergeDialog"));
    ASSERT_TRUE(merge);
    auto* send = window->findChild<QPushButton*>(QStringLiteral("dataSendToQueue"));
    ASSERT_TRUE(send);
    EXPECT_EQ(send->text(), QStringLiteral("Send to print queue\u2026"));

    send->click();
    // The whole file is checked again first, beside the window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !merge->checking(); }, kTimeoutMs));
    EXPECT_FALSE(item()->isEnabled()) << "one send to a queue at a time";
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("dataStop"))->isEnabled())
        << "a queue takes a job whole";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !merge->sending(); }, kTimeoutMs))
        << "the send never ended";
    EXPECT_TRUE(item()->isEnabled());
    EXPECT_TRUE(send->isEnabled());
    ASSERT_FALSE(dialogs.offered.isEmpty()) << "no queue was offered";
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QueueDialogs::Message& message = dialogs.messages.front();
    const int job_id = queuedJobIn(message, queue);
    EXPECT_EQ(cups->jobAttribute(job_id, "job-name").toStdString(), "guests.txt (3 records)");
    EXPECT_TRUE(
        merge->findChild<QLabel*>(QStringLiteral("dataStatus"))->text().contains(message.text))
        << "the dialog says what became of the run";

    QProcess cli;
    cli.start(QStringLiteral(OMBREL_CLI),
              {QStringLiteral("job"), layout_path, QStringLiteral("--data"), data_path});
    ASSERT_TRUE(cli.waitForFinished(kTimeoutMs));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QByteArray expected = cli.readAllStandardOutput();
    EXPECT_EQ(expected.count("<p>"), 3);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return printer->received().size() >= expected.size(); }, kTimeoutMs));
    EXPECT_TRUE(printer->received() == expected)
        << "received " << printer->received().size() << " bytes of " << expected.size();
    EXPECT_EQ(printer->connections(), 1) << "the run reaches the printer as one job";
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("msg0"))->text(), "Guest ${name}");
}

} // namespace
} // namespace ombrel::editor::test
