// What ombrel-cli does with every kind of data file: a file of records merges; an empty
// file, a file of one endless line, a device, a folder and a named pipe that nothing writes
// into are refused in words with exit status 2, each in bounded time and memory; a pipe is
// read once (standard input as "-", or a named pipe with a writer); a file replaced while the
// run reads it gives the tickets of one file or the other, never a mix. Control characters
// of the data are refused, and shown escaped on standard error.

#include "cli_process.h"
#include "pipe_writer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using namespace ombrel;
using cli::test::fileBytes;
using cli::test::runCli;

// Far below the gigabytes an unbounded reading reaches, far above what a run needs.
constexpr long kPeakMemoryBoundKb = 400 * 1024;
// Against a hang only: every row ends within seconds.
constexpr int kTimeBoundMs = 60000;

// The peak memory of the largest child that has ended.
long childrenPeakKb()
{
    rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// Whether any process holds the file at path open, read from /proc.
bool someProcessHasOpen(const std::string& path)
{
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0])))
            continue;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", error))
            if (std::filesystem::read_symlink(fd.path(), error) == path)
                return true;
    }
    return false;
}

using test_support::PipeWriter;

class CliDataFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model::TicketLayout ticket;
        ticket.rows[0].msg = "Guest ${name}";
        layout = scratch.writeLayout("layout.txt", ticket);
    }

    QString makeFifo(const QString& name) const
    {
        const QString path = scratch.path(name);
        EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    cli::test::Scratch scratch;
    QString layout;
};

TEST_F(CliDataFileTest, EveryKindOfDataFileEndsInBoundedTimeAndMemory)
{
    const QByteArray guests = "name\nAda\nBrian\nChen\n";
    const struct Row
    {
        const char* name;
        // Makes the data and returns the --data argument.
        std::function<QString()> make;
        QByteArray input; // on standard input
        int exit_code;
        const char* said; // on standard error; empty: nothing
        int tickets;      // in the job, when it is written
    } rows[] = {
        {"a regular file", [&] { return scratch.write("guests.csv", guests); }, {}, 0, "", 3},
        {"an empty file",
         [&] { return scratch.write("empty.csv", QByteArray()); },
         {},
         2,
         "empty.csv:1: the data is empty",
         0},
        {"a 100 MB line",
         [&] {
             const QString path = scratch.write("long.csv", QByteArray("name\nAda"));
             QFile file(path);
             EXPECT_TRUE(file.resize(100LL * 1024 * 1024)) << "a sparse file of 100 MB";
             return path;
         },
         {},
         2,
         "long.csv:2: the line is longer than 1 MiB",
         0},
        {"/dev/zero",
         [] { return QStringLiteral("/dev/zero"); },
         {},
         2,
         "/dev/zero: it is a device, not a data file",
         0},
        {"a folder", [&] { return scratch.path(""); }, {}, 2, ": it is a folder", 0},
        {"a file that is not there",
         [&] { return scratch.path("none.csv"); },
         {},
         2,
         "none.csv: there is no such file",
         0},
        {"a named pipe that nothing writes into",
         [&] { return makeFifo("nobody"); },
         {},
         2,
         "nobody: it is a named pipe that nothing writes into",
         0},
        {"standard input, a pipe", [] { return QStringLiteral("-"); }, guests, 0, "", 3},
        {"standard input, an empty pipe",
         [] { return QStringLiteral("-"); },
         {},
         2,
         "standard input:1: the data is empty",
         0},
        {"standard input, a pipe of one endless line", [] { return QStringLiteral("-"); },
         QByteArray(8 * 1024 * 1024, 'x'), 2, "standard input:1: the line is longer than 1 MiB", 0},
    };
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const Row& row = rows[k];
        SCOPED_TRACE(testing::Message() << "row " << k << ": " << row.name);
        const QString output = scratch.path(QStringLiteral("job%1.prn").arg(k));
        const auto run =
            runCli({"job", layout, "--data", row.make(), "-o", output}, row.input, kTimeBoundMs);
        ASSERT_TRUE(run.finished) << "still running after " << kTimeBoundMs << " ms";
        EXPECT_EQ(run.exit_code, row.exit_code) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(row.said)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Success")) << run.err.toStdString();
        EXPECT_EQ(fileBytes(output).count("<p>"), row.tickets);
        EXPECT_GT(childrenPeakKb(), 0);
        EXPECT_LT(childrenPeakKb(), kPeakMemoryBoundKb);
    }
}

// A named pipe with a writer is read once, and its records merge as a file's would.
TEST_F(CliDataFileTest, ANamedPipeWithAWriterIsReadOnce)
{
    const QString fifo = makeFifo("guests");
    const PipeWriter writer(QFile::encodeName(fifo).toStdString(), "name\nAda\nBrian\n");
    const auto run = runCli({"job", layout, "--data", fifo, "--command-text"}, {}, kTimeBoundMs);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Guest Ada"));
    EXPECT_TRUE(run.out.contains("Guest Brian"));
}

// The run reads the file it opened to its end, the check and the job alike: a file put in
// its place meanwhile changes nothing of the run.
TEST_F(CliDataFileTest, AFileReplacedDuringTheRunGivesTheTicketsOfOneFile)
{
    constexpr int kRecords = 100000;
    QByteArray first = "name\n";
    for (int i = 0; i < kRecords; ++i)
        first += "First" + QByteArray::number(i) + "\n";
    const QString data = scratch.write("guests.csv", first);
    const QString other = scratch.write("other.csv", QByteArray("name\nSecond\n"));
    // The replacement runs beside the run, once the program holds the file open; a run that
    // ends before that is seen still gets its file replaced, afterwards.
    const std::string dataPath = QFile::encodeName(data).toStdString();
    std::atomic<bool> runEnded = false;
    bool replaced = false;
    std::thread replacer([&] {
        while (!runEnded && !someProcessHasOpen(dataPath))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        replaced = std::rename(QFile::encodeName(other).constData(), dataPath.c_str()) == 0;
    });
    const QString output = scratch.path("job.prn");
    const auto run = runCli({"job", layout, "--data", data, "-o", output}, {}, kTimeBoundMs);
    runEnded = true;
    replacer.join();
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    const QByteArray job = fileBytes(output);
    const bool wholeFirst = job.count("<p>") == kRecords && !job.contains("Second") &&
                            job.contains("First" + QByteArray::number(kRecords - 1));
    const bool wholeSecond = job.count("<p>") == 1 && !job.contains("First");
    EXPECT_TRUE(replaced);
    EXPECT_TRUE(wholeFirst || wholeSecond) << job.count("<p>") << " tickets";
}

// Control characters in values are refused unless commands are allowed, and shown
// escaped: the terminal that shows the message obeys none of them.
TEST_F(CliDataFileTest, ControlCharactersAreRefusedAndShownEscaped)
{
    const struct
    {
        const char* name;
        QByteArray value;
        const char* shown; // none: accepted
    } rows[] = {
        {"NUL", QByteArray("A\0da", 4), "\\x00"},
        {"an escape sequence", "\x1b]0;owned\x07", "\\x1b"},
        {"BEL", "Ada\x07", "\\x07"},
        {"DEL", "Ada\x7f", "\\x7f"},
        {"tab", "Ada\tLovelace", nullptr},
    };
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE(testing::Message() << "row " << k << ": " << rows[k].name);
        const QString data =
            scratch.write(QStringLiteral("c%1.csv").arg(k), "name\n" + rows[k].value + "\n");
        const auto refused = runCli({"job", layout, "--data", data});
        const auto allowed = runCli({"job", layout, "--data", data, "--allow-commands"});
        EXPECT_EQ(allowed.exit_code, 0) << allowed.err.toStdString();
        EXPECT_TRUE(allowed.out.contains(rows[k].value)) << "as it stands";
        if (rows[k].shown == nullptr) {
            EXPECT_EQ(refused.exit_code, 0) << refused.err.toStdString();
            EXPECT_EQ(refused.out, allowed.out);
            continue;
        }
        EXPECT_EQ(refused.exit_code, 2);
        EXPECT_TRUE(refused.out.isEmpty());
        EXPECT_TRUE(
            refused.err.contains(QByteArray("it holds the control character ") + rows[k].shown))
            << refused.err.toStdString();
        for (const char c : refused.err)
            EXPECT_FALSE(c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7f))
                << "a raw control byte " << int(c) << " on standard error";
    }

    // A file name with an escape sequence in it is shown escaped too.
    const QString named = scratch.write(QStringLiteral("\x1b[2J.csv"), QByteArray());
    const auto run = runCli({"job", layout, "--data", named});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.err.contains("\\x1b[2J.csv:1: the data is empty")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains('\x1b'));
}

} // namespace
