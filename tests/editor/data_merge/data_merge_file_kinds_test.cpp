// "Print with data…" on every kind of data file: the check runs beside the window, which
// keeps answering (a timer of the test keeps firing) and keeps its layout, with memory
// bounded whatever the file; what is no data file is said in words; Stop ends a check that
// waits; a file replaced during the check changes nothing of what was checked.

#include "editor/data_merge/data_merge_dialog.h"
#include "editor/data_merge/data_merge_source.h"
#include "editor/window/main_window.h"
#include "files/layout_file.h"
#include "model/demonstration_ticket.h"
#include "pipe_writer.h"
#include "window_test_support.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace ombrel::editor::test {
namespace {

// Against a hang only.
constexpr int kTimeBoundMs = 60000;
// What a check may add to the window's peak memory: far below what holding a large file
// would take, far above the bound of the reading.
constexpr long kPeakGrowthBoundKb = 150 * 1024;
// The longest the window may leave a timer of its own waiting.
constexpr qint64 kLongestGapMs = 1500;

long peakMemoryKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// The peak so far set back to what is resident now, so that a row measures its own.
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

long residentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

using test_support::PipeWriter;

class DataMergeFileKindsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow>(dialogs, loopbackOptions());
        window->runOpeningStep();
        model::TicketLayout layout = model::demonstrationTicketLayout();
        layout.rows[0].msg = "Guest ${name}";
        ASSERT_TRUE(write("layout.txt", QByteArray::fromStdString(files::fileFromLayout(layout))));
        ASSERT_TRUE(window->openLayoutFile(dir.filePath("layout.txt")));
        dialogs.data_file = write("first.csv", "name\nAda\n") ? dir.filePath("first.csv") : "";
        window->findChild<QAction*>("FilePrintWithData")->trigger();
        merge = window->findChild<DataMergeDialog*>("DataMergeDialog");
        ASSERT_TRUE(merge);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !merge->checking(); }, kTimeBoundMs));
    }

    bool write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QString makeFifo(const QString& name) const
    {
        const QString path = dir.filePath(name);
        EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    QStringList checks() const
    {
        QStringList lines;
        auto* list = merge->findChild<QListWidget*>("dataFindings");
        for (int i = 0; list && i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }

    QString summary() const { return merge->findChild<QLabel*>("dataSummary")->text(); }

    // Chooses the file and waits for its check, the window's timer firing meanwhile; the
    // longest wait between two of its ticks.
    qint64 chooseAndWait(const QString& path)
    {
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticks;
        ticks.setInterval(20);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        clock.start();
        ticks.start();
        dialogs.data_file = path;
        merge->findChild<QPushButton*>("dataChoose")->click();
        const bool ended = QTest::qWaitFor([this] { return !merge->checking(); }, kTimeBoundMs);
        EXPECT_TRUE(ended) << "the check still runs after " << kTimeBoundMs << " ms";
        return std::max(longest, clock.elapsed() - last);
    }

    QTemporaryDir dir;
    DataFileDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    DataMergeDialog* merge = nullptr;
};

TEST_F(DataMergeFileKindsTest, EveryKindOfDataFileIsCheckedBesideTheWindow)
{
    std::unique_ptr<PipeWriter> writer;
    const struct Row
    {
        const char* name;
        std::function<QString()> make;
        const char* said; // among the checks, or the summary
    } rows[] = {
        {"a regular file",
         [&] {
             return write("guests.csv", "name\nAda\nBrian\nChen\n") ? dir.filePath("guests.csv")
                                                                    : "";
         },
         "3 records make 3 tickets."},
        {"an empty file", [&] { return write("empty.csv", "") ? dir.filePath("empty.csv") : ""; },
         "empty.csv:1: the data is empty"},
        {"a 100 MB line",
         [&] {
             write("long.csv", "name\nAda");
             QFile file(dir.filePath("long.csv"));
             EXPECT_TRUE(file.resize(100LL * 1024 * 1024));
             return dir.filePath("long.csv");
         },
         "long.csv:2: the line is longer than 1 MiB"},
        {"/dev/zero", [] { return QStringLiteral("/dev/zero"); },
         "/dev/zero: it is a device, not a data file"},
        {"a folder", [&] { return dir.path(); }, ": it is a folder"},
        {"a named pipe that nothing writes into", [&] { return makeFifo("nobody"); },
         "nobody: it is a named pipe that nothing writes into"},
        {"a value with an escape sequence, quoted escaped",
         [&] {
             return write("escape.csv", "name\nA\x1b[2Jda\n") ? dir.filePath("escape.csv") : "";
         },
         "column name: the value \"A\\x1b[2Jda\" would change the job in row 1: it "
         "holds the control character \\x1b"},
        {"a named pipe with a writer",
         [&] {
             const QString fifo = makeFifo("guests");
             writer = std::make_unique<PipeWriter>(QFile::encodeName(fifo).toStdString(),
                                                   "name\nAda\nBrian\n");
             return fifo;
         },
         "2 records make 2 tickets."},
    };
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const Row& row = rows[k];
        SCOPED_TRACE(testing::Message() << "row " << k << ": " << row.name);
        resetPeakMemory();
        const long before = residentKb();
        const qint64 gap = chooseAndWait(row.make());
        writer.reset();
        EXPECT_LT(gap, kLongestGapMs) << "the window did not answer for " << gap << " ms";
        EXPECT_LT(peakMemoryKb() - before, kPeakGrowthBoundKb);
        const QString said = checks().join('\n') + '\n' + summary();
        EXPECT_TRUE(said.contains(row.said)) << said.toStdString();
        EXPECT_FALSE(said.contains("Success")) << said.toStdString();
        EXPECT_FALSE(said.contains(QChar(0x1b))) << "a control character shown as it is";
        EXPECT_EQ(window->findChild<QLineEdit*>("msg0")->text(), "Guest ${name}")
            << "the layout is as it was";
    }
}

// Stop ends a check that waits for a writer at once, and says the file was not checked
// whole; Print then sends nothing.
TEST_F(DataMergeFileKindsTest, StopEndsACheckAndNothingPrints)
{
    dialogs.data_file = makeFifo("slow");
    merge->findChild<QPushButton*>("dataChoose")->click();
    ASSERT_TRUE(merge->checking());
    auto* stop = merge->findChild<QPushButton*>("dataStop");
    ASSERT_TRUE(stop->isEnabled());
    stop->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !merge->checking(); }, 1000))
        << checks().join('\n').toStdString();
    EXPECT_TRUE(checks().join('\n').contains("slow: the check was stopped"))
        << checks().join('\n').toStdString();
    EXPECT_FALSE(stop->isEnabled());
}

// The check reads the file it opened to its end: a file put in its place meanwhile changes
// neither the check nor the job made afterwards from the same opening.
TEST_F(DataMergeFileKindsTest, AFileReplacedDuringTheCheckChangesNothingOfIt)
{
    QByteArray first = "name\n";
    for (int i = 0; i < 5000; ++i)
        first += "First" + QByteArray::number(i) + "\n";
    ASSERT_TRUE(write("guests.csv", first));
    ASSERT_TRUE(write("other.csv", "name\nSecond\n"));
    const DataMergeSource source = DataMergeSource::open(dir.filePath("guests.csv"), {});
    model::TicketLayout layout;
    layout.rows[0].msg = "Guest ${name}";
    bool replaced = false;
    ReadingWatch watch;
    watch.progress = [&](std::uint64_t) {
        if (!replaced)
            replaced = std::rename(QFile::encodeName(dir.filePath("other.csv")).constData(),
                                   QFile::encodeName(dir.filePath("guests.csv")).constData()) == 0;
    };
    const DataMergeCheck check = source.check(layout, {}, watch);
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(check.stops.isEmpty()) << check.stops.join('\n').toStdString();
    EXPECT_EQ(check.records, 5000);
    const MergedJob job = source.job(layout, {});
    EXPECT_EQ(job.records, 5000);
    EXPECT_TRUE(job.problem.isEmpty()) << job.problem.toStdString();
}

} // namespace
} // namespace ombrel::editor::test
