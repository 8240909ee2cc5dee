// ombrel-cli makes the common jobs itself, without Qt, and hands every other command line to
// ombrel-cli-commands: both must answer every command line the same, byte for byte.
#include "cli_process.h"

#include "model/demonstration_ticket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace ombrel::cli::test {
namespace {

// What one program left for one command line; the quick and the full program are compared field by
// field.
struct Answer
{
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
    QByteArray file; // what -o wrote
};

Answer run(const QString& program, const QStringList& arguments, const QString& output)
{
    // Removing the output first keeps a file left by the other program's run from counting as this
    // run's.
    QFile::remove(output);
    QProcess process;
    process.start(program, arguments);
    // A run that does not end in time is only a non-fatal failure, and its answer is still
    // compared.
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError(),
            fileBytes(output)};
}

TEST(QuickJob, AnswersEveryCommandLineAsTheFullCommandDoes)
{
    Scratch scratch;
    model::TicketLayout numbered = model::demonstrationTicketLayout();
    numbered.rows[2].msg = "No. 100~";
    numbered.rows[5].msg = "500";
    numbered.rows[5].inc = "5";
    numbered.rows[1].msg = "Serial ${serial:6}";
    numbered.rows[3].font = "code128";
    numbered.rows[3].msg = "S${serial}";
    numbered.serial.next = 990;
    const QString numberedPath = scratch.writeLayout("numbered.layout", numbered);
    const QString plainPath =
        scratch.writeLayout("plain.layout", model::demonstrationTicketLayout());
    const QString out = scratch.path("job.prn");
    // Besides good jobs, these lines hold bad, zero-padded and repeated copy counts, missing and
    // empty layout paths, an output over its own input, no layout and two layouts. The error texts
    // and exit codes must therefore match as well as the jobs.
    const QStringList rows[] = {
        {"job", plainPath},
        {"job", "--copies", "3", numberedPath},
        {"job", "--command-text", "--copies", "1000", numberedPath},
        {"job", "--copies", "50000", "-o", out, numberedPath},
        {"job", "--copies", "007", numberedPath},
        {"job", "--copies", "0", numberedPath},
        {"job", "--copies", "2.5", numberedPath},
        {"job", "--copies", "2", "--copies", "3", numberedPath},
        {"job", scratch.path("missing.layout")},
        {"job", scratch.path("")},
        {"job", "-o", numberedPath, numberedPath},
        {"job", "-o", out},
        {"job", numberedPath, plainPath},
        {"job", "--serial-start", "5", numberedPath},
    };
    // The full command is looked for in the same folder as ombrel-cli.
    const QString commands =
        QFileInfo(QStringLiteral(OMBREL_CLI)).dir().filePath("ombrel-cli-commands");
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Answer quick = run(QStringLiteral(OMBREL_CLI), rows[i], out);
        const Answer full = run(commands, rows[i], out);
        // Each mismatch carries the index of its command line in rows.
        EXPECT_EQ(quick.exit_code, full.exit_code) << i;
        EXPECT_EQ(quick.out, full.out) << i;
        EXPECT_EQ(quick.err, full.err) << i;
        EXPECT_EQ(quick.file, full.file) << i;
    }
}

} // namespace
} // namespace ombrel::cli::test
