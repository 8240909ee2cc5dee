// ombrel-cli as a person meets it: --help everywhere, a wrong command line told with where to
// look, outputs that appear whole or not at all, and the exit status for each.

#include "cli_process.h"

#include "model/demonstration_ticket.h"
#include "simulator/ticket_printer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <sys/stat.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

using namespace ombrel;
using cli::test::fileBytes;
using cli::test::runCli;

const char* const kCommands[] = {"job", "send", "preview", "render", "lint"};

TEST(CliCommandLine, EveryCommandAnswersHelp)
{
    const auto overview = runCli({"--help"});
    EXPECT_EQ(overview.exit_code, 0);
    for (const char* command : kCommands) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(overview.out.contains(QByteArray("  ") + command + " "));
        const auto help = runCli({command, "--help"});
        EXPECT_EQ(help.exit_code, 0);
        EXPECT_TRUE(help.out.startsWith(QByteArray("Usage: ombrel-cli ") + command))
            << help.out.toStdString();
        EXPECT_TRUE(help.out.contains("Exit status:"));
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
        EXPECT_EQ(runCli({command, "-h"}).out, help.out);
    }
    const auto none = runCli({});
    EXPECT_EQ(none.exit_code, 2);
    EXPECT_TRUE(none.err.startsWith("Usage: ombrel-cli"));
}

// The overview lists every command with what it does, in columns, as it always has.
TEST(CliCommandLine, OverviewListsEveryCommandWithWhatItDoes)
{
    EXPECT_TRUE(
        runCli({"--help"})
            .out.contains(
                "for a layout file the window saved.\n\n"
                "Commands:\n"
                "  job      writes the print job (or its command text) to a file or standard "
                "output\n"
                "  send     sends the print job to a network printer and waits until it has taken "
                "it\n"
                "  preview  draws the window's preview into a PNG image\n"
                "  render   draws the printed tickets as the printer simulator prints them\n"
                "  lint     finds what will print wrong\n\n"
                "job, send, preview and render print"));
}

TEST(CliCommandLine, AWrongCommandLineSaysWhatAndWhereToLook)
{
    cli::test::Scratch scratch;
    const QString layout = scratch.writeLayout("layout.txt", model::demonstrationTicketLayout());
    const struct
    {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"print", layout}, "ombrel-cli: \"print\" is no command"},
        {{"job"}, "ombrel-cli job: LAYOUT is missing\nSee: ombrel-cli job --help"},
        {{"job", layout, layout}, "unexpected argument"},
        {{"job", layout, "--copie", "2"}, "Unknown option 'copie'"},
        {{"job", layout, "--copies", "0"},
         "--copies takes a whole number from 1 to 50000, not \"0\""},
        {{"job", layout, "--copies", "2.5"}, "not \"2.5\""},
        {{"job", layout, "--copies", "50001"}, "not \"50001\""},
        {{"job", layout, "--copies", "-3"}, "not \"-3\""},
        {{"job", layout, "--quantity-column", "n"}, "--quantity-column needs --data"},
        {{"job", "-", "--data", "-"},
         "the layout and the data cannot both come from standard input"},
        {{"lint", layout, "--copies", "x"}, "ombrel-cli lint: --copies takes"},
        {{"send", layout},
         "ombrel-cli send: one of --printer ADDRESS[:PORT] and --queue NAME is needed"},
        {{"send", layout, "--printer", "127.0.0.1", "--queue", "q"}, "one of --printer"},
        {{"send", layout, "--printer", "127.0.0.1", "--wait"},
         "--server and --wait go with --queue"},
        {{"send", layout, "--printer", "127.0.0.1:0"}, "port from 1 to 65535"},
        {{"send", layout, "--printer", "127.0.0.1", "--timeout", "0"}, "--timeout takes"},
        {{"preview", layout}, "ombrel-cli preview: -o FILE.png is missing"},
        {{"render", layout}, "ombrel-cli render: -o DIR is missing"},
        {{"render", layout, "--format", "pdf"}, "ombrel-cli render: -o FILE.pdf is missing"},
        {{"render", layout, "--format", "svg", "-o", scratch.path("t")},
         "--format takes png or pdf, not \"svg\""},
        {{"job", scratch.path("none.txt")}, "none.txt: there is no such file"},
        {{"job", scratch.path("")}, ": it is not a file"},
        {{"preview", scratch.path("none.txt"), "-o", scratch.path("p.png")}, "no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const auto run = runCli(c.arguments);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

// render prints the job that "job" writes on the printer simulator: one image per ticket,
// the simulator's own, on the layout's ticket.
// A file whose name is not UTF-8 text: the command says so, with the bytes shown, instead of
// looking for a file of another name; an output of such a name is not written.
TEST(CliCommandLine, ANameThatIsNotTextIsToldAsSuch)
{
    cli::test::Scratch scratch;
    const QString layout = scratch.writeLayout("plain.ombrel", model::TicketLayout());
    const QByteArray folder = QFile::encodeName(scratch.path(QString()));
    const QByteArray odd = folder + "/caf\xE9.ombrel"; // a Latin-1 name
    ASSERT_TRUE(QFile::copy(layout, scratch.path("copy.ombrel")));
    ASSERT_EQ(::rename((folder + "/copy.ombrel").constData(), odd.constData()), 0);
    const struct
    {
        QByteArray arguments; // after the program, as the shell passes them
        const char* shown;
    } cases[] = {
        {"lint '" + odd + "'", "caf\\xe9.ombrel"},
        {"job '" + QFile::encodeName(layout) + "' -o '" + odd + ".job'", "caf\\xe9.ombrel.job"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        // The name's bytes reach the program through a script: a QString would change them.
        const QString script = scratch.path(QStringLiteral("run%1.sh").arg(i));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("exec \"$1\" " + cases[i].arguments + "\n");
        file.close();
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {script, QStringLiteral(OMBREL_CLI)});
        ASSERT_TRUE(shell.waitForFinished(60000));
        const QByteArray err = shell.readAllStandardError();
        EXPECT_EQ(shell.exitCode(), 2) << err.toStdString();
        EXPECT_TRUE(err.contains(QByteArray(cases[i].shown) + "\" holds bytes that are not "
                                                              "UTF-8 text"))
            << err.toStdString();
        EXPECT_FALSE(err.contains("no such file")) << err.toStdString();
    }
    struct stat status = {};
    EXPECT_NE(::stat((odd + ".job").constData(), &status), 0) << "no output was written";
}

TEST(CliCommandLine, RenderPrintsEveryTicketOnTheSimulator)
{
    cli::test::Scratch scratch;
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.rows[12].msg = "100~";
    layout.rows[12].row = 500;
    const QString file = scratch.writeLayout("layout.txt", layout);
    const auto run = runCli({"render", file, "--copies", "3", "-o", scratch.path("tickets")});
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    const QByteArray job = runCli({"job", file, "--copies", "3"}).out;
    const auto expected = simulator::printJob(job.toStdString());
    ASSERT_EQ(expected.size(), 3u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage image(
            scratch.path(QStringLiteral("tickets/ticket-%1.png").arg(i + 1, 6, 10, QChar('0'))));
        ASSERT_EQ(image.size(), QSize(1218, 660));
        EXPECT_TRUE(image.convertToFormat(QImage::Format_RGB32) ==
                    expected[i]
                        .image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
                        .convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_FALSE(QFileInfo::exists(scratch.path("tickets/ticket-000004.png")));
    // What the simulator found wrong goes to standard error: the demonstration ticket puts
    // two texts beyond a 6-inch ticket.
    EXPECT_TRUE(run.err.contains("ombrel-cli render: ticket 1, byte ")) << run.err.toStdString();
}

// An output that cannot be written leaves nothing behind and what was there untouched.
TEST(CliCommandLine, AnOutputThatCannotBeWrittenChangesNothing)
{
    cli::test::Scratch scratch;
    const QString layout = scratch.writeLayout("layout.txt", model::demonstrationTicketLayout());
    QDir(scratch.path("")).mkdir("folder");
    const struct
    {
        QStringList arguments;
    } cases[] = {
        {{"job", layout, "-o", scratch.path("missing/job.prn")}},
        {{"job", layout, "-o", scratch.path("folder")}},
        {{"preview", layout, "-o", scratch.path("missing/preview.png")}},
        {{"preview", layout, "-o", scratch.path("folder")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const auto run = runCli(c.arguments);
        EXPECT_EQ(run.exit_code, 3);
        EXPECT_TRUE(run.err.contains(": cannot be written: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("nothing was written"));
    }
    EXPECT_EQ(
        QDir(scratch.path("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList({"folder", "layout.txt"}));
    EXPECT_TRUE(QDir(scratch.path("folder")).isEmpty());
}

// With data, preview draws one image per record, numbered, all of them or none.
TEST(CliCommandLine, PreviewOfAMergeGivesOneImagePerRecord)
{
    cli::test::Scratch scratch;
    model::TicketLayout ticket = model::demonstrationTicketLayout();
    ticket.rows[0].msg = "${name}";
    const QString layout = scratch.writeLayout("layout.txt", ticket);
    QByteArray names = "name\n";
    for (int i = 1; i <= 10; ++i)
        names += "Guest " + QByteArray::number(i) + "\n";
    const auto run = runCli({"preview", layout, "--data", scratch.write("names.csv", names), "-o",
                             scratch.path("out/guest.png")});
    EXPECT_EQ(run.exit_code, 3) << "the folder is not there yet";
    QDir(scratch.path("")).mkdir("out");
    const auto again = runCli({"preview", layout, "--data", scratch.path("names.csv"), "-o",
                               scratch.path("out/guest.png")});
    EXPECT_EQ(again.exit_code, 0) << again.err.toStdString();
    QStringList expected;
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("guest-%1.png").arg(i, 2, 10, QChar('0'));
    EXPECT_EQ(QDir(scratch.path("out")).entryList(QDir::Files | QDir::Hidden), expected);
    EXPECT_NE(fileBytes(scratch.path("out/guest-01.png")),
              fileBytes(scratch.path("out/guest-02.png")));
}

} // namespace
