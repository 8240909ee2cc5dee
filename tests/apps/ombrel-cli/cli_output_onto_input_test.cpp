// An output never replaces what the run reads: the layout or the data file, under its own
// name, a hard link or a symbolic link, is refused before anything is written, and so is a
// link that another user may have planted in a shared folder such as /tmp. A run that
// cannot write stops at its first failure, with one message.

#include "cli_process.h"

#include "model/demonstration_ticket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace ombrel;
using cli::test::fileBytes;
using cli::test::runCli;

enum class Output
{
    Layout,         // -o names the layout itself
    Data,           // -o names the data file
    HardLink,       // a hard link to the layout
    LinkToData,     // a symbolic link to the data file
    ForeignLink,    // another user's link in a sticky folder anybody may write into
    Empty,          // -o ""
    StandardLayout, // the layout comes from standard input, redirected from the output's file
};

struct Row
{
    const char* command; // job, preview or render
    Output output;
    const char* says;
};

const char* nameOf(Output output)
{
    static const char* const names[] = {"layout",
                                        "data",
                                        "hard link",
                                        "link to data",
                                        "foreign link",
                                        "empty",
                                        "layout on standard input"};
    return names[static_cast<int>(output)];
}

// Another user's symbolic link at `link`, to `target`: root makes one with chown.
bool plantForeignLink(const QString& target, const QString& link)
{
    return symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) ==
               0 &&
           lchown(QFile::encodeName(link).constData(), 65534, 65534) == 0;
}

TEST(CliOutputOntoInput, AnOutputThatIsAnInputIsRefusedAndTheInputsKept)
{
    using enum Output;
    const char* const kInput = "which it would replace; nothing was written";
    const char* const kForeign = "symbolic link of another user";
    const Row rows[] = {
        {"job", Layout, kInput},
        {"job", Data, kInput},
        {"job", HardLink, kInput},
        {"job", LinkToData, kInput},
        {"job", ForeignLink, kForeign},
        {"job", Empty, "-o names no file"},
        {"job", StandardLayout, kInput},
        {"preview", Layout, kInput},
        {"preview", Data, kInput},
        {"preview", HardLink, kInput},
        {"preview", ForeignLink, kForeign},
        {"render", HardLink, kInput},
        {"render", LinkToData, kInput},
        {"render", ForeignLink, kForeign},
    };
    cli::test::Scratch scratch;
    model::TicketLayout ticket = model::demonstrationTicketLayout();
    ticket.rows[0].msg = "${name}";
    const QString layout = scratch.writeLayout("layout.txt", ticket);
    const QString data = scratch.write("names.csv", QByteArray("name\nAda\n"));
    const QByteArray layoutBytes = fileBytes(layout);
    const QByteArray dataBytes = fileBytes(data);
    // A file only root may read, that a planted link points at.
    const QString secret = scratch.write("secret", QByteArray("root's own"));
    ASSERT_TRUE(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));

    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(testing::Message()
                     << "row " << i << ": " << row.command << ", " << nameOf(row.output));
        const bool toFolder = QLatin1String(row.command) == QLatin1String("render");
        const QString folder = scratch.path(QStringLiteral("out%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(folder));
        // The file the command would write, and what it is told.
        const QString file = toFolder ? folder + "/ticket-000001.png" : folder + "/out";
        QString given = toFolder ? folder : file;
        bool redirected = false;
        std::optional<QTemporaryDir> shared;
        switch (row.output) {
        case Layout:
            given = layout;
            break;
        case Data:
            given = data;
            break;
        case HardLink:
            ASSERT_EQ(
                link(QFile::encodeName(layout).constData(), QFile::encodeName(file).constData()),
                0);
            break;
        case LinkToData:
            ASSERT_TRUE(QFile::link(data, file));
            break;
        case ForeignLink: {
            if (geteuid() != 0) {
                std::cerr << "row " << i << " needs root to plant another user's link\n";
                continue;
            }
            shared.emplace(QDir::tempPath() + "/ombrel-shared-XXXXXX");
            ASSERT_TRUE(shared->isValid());
            ASSERT_EQ(chmod(QFile::encodeName(shared->path()).constData(), 01777), 0);
            const QString planted =
                shared->filePath(toFolder ? QStringLiteral("ticket-000001.png") : "out");
            ASSERT_TRUE(plantForeignLink(secret, planted));
            given = toFolder ? shared->path() : planted;
            break;
        }
        case Empty:
            given = "";
            break;
        case StandardLayout:
            given = layout;
            redirected = true;
            break;
        }
        // A shell's "< LAYOUT" makes standard input the layout file itself.
        const auto run = redirected
                             ? cli::test::runLimited(
                                   "/bin/sh",
                                   {"-c", "exec \"$0\" \"$1\" - --data \"$2\" -o \"$3\" < \"$3\"",
                                    OMBREL_CLI, row.command, data, given},
                                   -1)
                             : runCli({row.command, layout, "--data", data, "-o", given});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exit_code, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(row.says)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(fileBytes(layout), layoutBytes);
        EXPECT_EQ(fileBytes(data), dataBytes);
        EXPECT_EQ(fileBytes(secret), QByteArray("root's own"));
        // Nothing new beside what was there: no temporary file, no output.
        const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                        QDir::Hidden | QDir::System);
        const bool planted = row.output == HardLink || row.output == LinkToData;
        EXPECT_EQ(left, planted ? QStringList{QFileInfo(file).fileName()} : QStringList{});
    }
}

// A run that cannot write its tickets stops at the first that fails, with one message, and
// the printer says how many it wrote: a disk that fills up does not fail ticket after ticket.
TEST(CliOutputOntoInput, ARenderStopsAtTheFirstTicketThatCannotBeWritten)
{
    cli::test::Scratch scratch;
    model::TicketLayout ticket = model::demonstrationTicketLayout();
    ticket.rows[0].msg = "${name}";
    const QString layout = scratch.writeLayout("layout.txt", ticket);
    QByteArray names = "name\n";
    for (int i = 0; i < 200; ++i)
        names += "Guest " + QByteArray::number(i) + "\n";
    const QString data = scratch.write("names.csv", names);
    const QString job = scratch.write("job.prn", runCli({"job", layout, "--data", data}).out);
    const struct
    {
        QString program;
        QStringList arguments;
        int exit_code;
        const char* says;
    } rows[] = {
        {OMBREL_CLI,
         {"render", layout, "--data", data, "-o", scratch.path("cli")},
         3,
         "nothing was written"},
        {OMBREL_PRINTER,
         {"--render", job, "--out", scratch.path("printer")},
         1,
         "stopped: 0 tickets written"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << rows[i].program.toStdString());
        const auto run = cli::test::runLimited(rows[i].program, rows[i].arguments, 64);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exit_code, rows[i].exit_code) << run.err.toStdString();
        EXPECT_EQ(run.err.count("larger than the system allows"), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(rows[i].says)) << run.err.toStdString();
    }
}

} // namespace
