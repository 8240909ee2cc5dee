// Every output of the command line and of the simulated printer is whole or leaves what was
// there untouched, and a failure says the system's reason in words: full disks (a file-size
// limit, /dev/full), read-only and missing folders. Pipes and devices are written into, a
// symbolic link is followed, and "-" is standard output.

#include "cli_process.h"

#include "model/demonstration_ticket.h"
#include "write_failures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/stat.h>

namespace {

using namespace ombrel;
using cli::test::fileBytes;
using cli::test::runCli;
using cli::test::runLimited;

enum class Target
{
    FullDisk,       // the file-size limit is below the output's size
    ReadOnlyFolder, // the folder may not be written
    MissingFolder,  // the file's folder is not there
    FullDevice,     // /dev/full
    NullDevice,     // /dev/null
    Pipe,           // a FIFO with a reader
    Link,           // a symbolic link to a file in another folder
    StandardOutput, // "-"
};

enum class Command
{
    Job,
    Preview,
    Render,  // -o DIR: the target is DIR/ticket-000001.png
    Printer, // ombrel-printer --render JOB --out DIR: the next ticket file in DIR
};

struct Row
{
    Command command;
    Target target;
    int exit_code;
    const char* says; // on standard error; "" for none
};

const QByteArray kOld = "what was there before";

QString nameOf(const Row& row)
{
    static const char* const commands[] = {"job", "preview", "render", "printer"};
    static const char* const targets[] = {
        "full disk", "read-only folder", "missing folder", "/dev/full", "/dev/null", "pipe", "link",
        "-"};
    return QStringLiteral("%1, %2").arg(QLatin1String(commands[static_cast<int>(row.command)]),
                                        QLatin1String(targets[static_cast<int>(row.target)]));
}

TEST(CliOutput, AnOutputIsWholeOrLeavesWhatWasThereAndSaysWhy)
{
    using enum Command;
    using enum Target;
    const char* const kTooLarge = "the file would be larger than the system allows";
    const Row rows[] = {
        {Job, FullDisk, 3, kTooLarge},
        {Job, ReadOnlyFolder, 3, "permission denied"},
        {Job, MissingFolder, 3, "there is no such folder"},
        {Job, FullDevice, 3, "the disk is full"},
        {Job, NullDevice, 0, ""},
        {Job, Pipe, 0, ""},
        {Job, Link, 0, ""},
        {Job, StandardOutput, 0, ""},
        {Preview, FullDisk, 3, kTooLarge},
        {Preview, ReadOnlyFolder, 3, "permission denied"},
        {Preview, MissingFolder, 3, "there is no such folder"},
        {Preview, FullDevice, 3, "the disk is full"},
        {Preview, NullDevice, 0, ""},
        {Preview, Pipe, 0, ""},
        {Preview, Link, 0, ""},
        {Preview, StandardOutput, 0, ""},
        {Render, FullDisk, 3, kTooLarge},
        {Render, ReadOnlyFolder, 3, "permission denied"},
        {Render, Link, 0, ""},
        {Printer, FullDisk, 1, kTooLarge},
        {Printer, ReadOnlyFolder, 1, "permission denied"},
    };
    cli::test::Scratch scratch;
    const QString layout = scratch.writeLayout("layout.txt", model::demonstrationTicketLayout());
    const QString job = scratch.write("job.prn", runCli({"job", layout}).out);
    ASSERT_TRUE(QDir(scratch.path("")).mkpath("reference"));
    ASSERT_EQ(runCli({"preview", layout, "-o", scratch.path("reference/preview.png")}).exit_code,
              0);
    ASSERT_EQ(runCli({"render", layout, "-o", scratch.path("reference")}).exit_code, 0);
    const QByteArray expected[] = {fileBytes(job), fileBytes(scratch.path("reference/preview.png")),
                                   fileBytes(scratch.path("reference/ticket-000001.png")),
                                   fileBytes(scratch.path("reference/ticket-000001.png"))};

    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << nameOf(row).toStdString());
        const QString folder = scratch.path(QStringLiteral("out%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(folder));
        const bool toFolder = row.command == Render || row.command == Printer;
        // Where the bytes end up, and what the command is told.
        QString file = folder + (toFolder ? "/ticket-000001.png" : "/output");
        QString given = toFolder ? folder : file;
        switch (row.target) {
        case MissingFolder:
            file = given = folder + "/missing/output";
            break;
        case FullDevice:
            file = given = "/dev/full";
            break;
        case NullDevice:
            file = given = "/dev/null";
            break;
        case Pipe:
            ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            break;
        case Link:
            ASSERT_TRUE(QDir().mkpath(folder + "/elsewhere"));
            if (toFolder) {
                ASSERT_TRUE(QFile::link(folder + "/elsewhere/kept.png", file));
                file = folder + "/elsewhere/kept.png";
            } else {
                ASSERT_TRUE(QFile::link(folder + "/elsewhere/target", file));
                file = folder + "/elsewhere/target";
            }
            break;
        case StandardOutput:
            given = "-";
            break;
        default:
            break;
        }
        const bool regular =
            row.target == FullDisk || row.target == ReadOnlyFolder || row.target == Link;
        if (regular) {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(kOld);
        }
        QStringList arguments;
        switch (row.command) {
        case Job:
            arguments = {"job", layout, "-o", given};
            break;
        case Preview:
            arguments = {"preview", layout, "-o", given};
            break;
        case Render:
            arguments = {"render", layout, "-o", given};
            break;
        case Printer:
            arguments = {"--render", job, "--out", given};
            break;
        }
        const QString program =
            row.command == Printer ? QStringLiteral(OMBREL_PRINTER) : QStringLiteral(OMBREL_CLI);
        std::optional<files::test::PipeReader> reader;
        if (row.target == Pipe)
            reader.emplace(QFile::encodeName(file).toStdString());
        if (row.target == ReadOnlyFolder)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        const auto run = runLimited(program, arguments, row.target == FullDisk ? 64 : -1);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(run.finished);

        EXPECT_EQ(run.exit_code, row.exit_code) << run.err.toStdString();
        if (*row.says != '\0') {
            EXPECT_TRUE(run.err.contains(row.says)) << run.err.toStdString();
        } else {
            EXPECT_TRUE(row.command == Render || run.err.isEmpty()) << run.err.toStdString();
        }
        const QByteArray& whole = expected[static_cast<int>(row.command)];
        if (row.target == Pipe) {
            EXPECT_TRUE(QByteArray::fromStdString(reader->bytes()) == whole);
            EXPECT_FALSE(QFileInfo(file).isFile()) << "the pipe is still a pipe";
        } else if (row.target == StandardOutput) {
            EXPECT_TRUE(run.out == whole);
        } else if (regular) {
            EXPECT_TRUE(fileBytes(file) == (row.exit_code == 0 ? whole : kOld));
        }
        if (row.target == Link) {
            EXPECT_TRUE(QFileInfo(toFolder ? folder + "/ticket-000001.png" : folder + "/output")
                            .isSymLink());
        }
        // No temporary file is left, and a failed printer run wrote no further ticket.
        QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                  QDir::Hidden | QDir::System);
        left.removeAll("elsewhere");
        if (row.target == Link)
            left.removeAll(toFolder ? "ticket-000001.png" : "output");
        left.removeAll(QFileInfo(file).fileName());
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
}

// "-" is standard output for every command that writes one file; a preview of several
// records cannot go there.
TEST(CliOutput, PreviewOfSeveralRecordsNeedsAFile)
{
    cli::test::Scratch scratch;
    model::TicketLayout ticket = model::demonstrationTicketLayout();
    ticket.rows[0].msg = "${name}";
    const QString layout = scratch.writeLayout("layout.txt", ticket);
    const auto run = runCli({"preview", layout, "--data",
                             scratch.write("names.csv", QByteArray("name\nA\nB\n")), "-o", "-"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("-o - writes one image")) << run.err.toStdString();
}

// The hidden temporary files in a folder.
QStringList temporaries(const QString& folder)
{
    return QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// Ctrl-C (SIGINT) or SIGTERM during a run of many files leaves none of them and no
// temporary file; what a killed run (SIGKILL) left is removed by the next run.
TEST(CliOutput, AnInterruptedRunLeavesNothingBehind)
{
    cli::test::Scratch scratch;
    model::TicketLayout ticket = model::demonstrationTicketLayout();
    ticket.rows[0].msg = "${name}";
    const QString layout = scratch.writeLayout("layout.txt", ticket);
    QByteArray names = "name\n";
    for (int i = 0; i < 20000; ++i)
        names += "Guest " + QByteArray::number(i) + "\n";
    const QString data = scratch.write("names.csv", names);
    const struct
    {
        const char* name;
        int signal_number;
    } cases[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGKILL", SIGKILL}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.name);
        const QString folder = scratch.path(QStringLiteral("tickets%1").arg(i));
        QProcess process;
        process.start(QStringLiteral(OMBREL_CLI), {"render", layout, "--data", data, "-o", folder});
        ASSERT_TRUE(process.waitForStarted());
        // Under way: its first files are written.
        ASSERT_TRUE(QTest::qWaitFor([&] { return temporaries(folder).size() >= 3; }, 60000));
        ::kill(static_cast<pid_t>(process.processId()), c.signal_number);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                        QDir::Hidden | QDir::System);
        if (c.signal_number != SIGKILL) {
            EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
            continue;
        }
        ASSERT_FALSE(left.isEmpty()) << "a killed run cannot clean up after itself";
        // The next run into the folder removes them, whatever it writes.
        const auto next = runCli({"render", layout, "-o", folder});
        EXPECT_EQ(next.exit_code, 0) << next.err.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                         QDir::System),
                  QStringList{"ticket-000001.png"});
    }
}

} // namespace
