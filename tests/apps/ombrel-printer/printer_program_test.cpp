/*
 * Runs the printer program at PRINTER_PROGRAM as a separate process and checks how it answers from
 * the outside. Covered: exit codes and messages for command lines, what --render writes for a job
 * read from standard input, and --listen with --once serving a single TCP connection before
 * exiting. Jobs come from the generation pass run on the demonstration ticket with the copies
 * given. runProgram writes all input, closes standard input and then waits, so a job read from "-"
 * ends where the input ends.
 */
#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ombrel;

// Limit for starting, reading and finishing the process and for socket waits.
constexpr int kTimeoutMs = 30000;

struct ProgramRun
{
    // Stays -1 when the process did not exit normally, for example after a crash.
    int exit_code = -1;
    QString out;
    QString err;
};

ProgramRun runProgram(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(QStringLiteral(PRINTER_PROGRAM), arguments);
    process.waitForStarted(kTimeoutMs);
    // Standard input is closed right after the input is written, so the program sees end of input.
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(kTimeoutMs);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray demonstrationJob(const char* copies)
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.copies = copies;
    return QByteArray::fromStdString(generator::runGenerationPass(layout).print_info.flatten());
}

struct CommandLine
{
    QStringList arguments;
    int exit_code;
    const char* says; // on stdout for --help, on stderr otherwise
};

TEST(PrinterProgram, CommandLinesAnswerWithTheirExitCodes)
{
    // Help exits 0, usage errors exit 2, and a job or output file that cannot be read or written
    // exits 1.
    const CommandLine lines[] = {
        {{"--help"}, 0, "--render"},
        {{"--bogus"}, 2, "Unknown option 'bogus'"},
        {{}, 2, "say where the tickets go"},
        {{"--render", "job"}, 2, "--render needs --out DIR"},
        {{"--dpi", "250", "--out", "x"}, 2, "--dpi takes 200 or 300"},
        {{"--width", "99", "--out", "x"}, 2, "--width '99' is not a length"},
        {{"--listen", "printer:9100", "--out", "x"}, 2, "'printer' is not an IP address"},
        {{"--render", "/nonexistent/job", "--out", QDir::tempPath()}, 1, "cannot read the job"},
        {{"extra", "--out", "x"}, 2, "unexpected argument 'extra'"},
        {{"--render", "job", "--format", "svg", "--out", "x"}, 2, "--format takes png or pdf"},
        {{"--format", "pdf", "--out", "x"}, 2, "--format goes with --render"},
        {{"--render", "job", "--format", "pdf"}, 2, "--render needs --out FILE.pdf"},
        {{"--render", "/nonexistent/job", "--format", "pdf", "--out", "/nonexistent/t.pdf"},
         1,
         "cannot write /nonexistent/t.pdf"},
    };
    for (const CommandLine& line : lines) {
        const ProgramRun run = runProgram(line.arguments);
        // The expected words are looked for on stdout when a line succeeds, and on stderr
        // otherwise.
        const QString& text = line.exit_code == 0 ? run.out : run.err;
        EXPECT_EQ(run.exit_code, line.exit_code) << line.arguments.join(' ').toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(line.says)))
            << line.arguments.join(' ').toStdString() << ": " << text.toStdString();
    }
}

TEST(PrinterProgram, RenderWritesOneFileAndOneLinePerTicketAndWarningsOnStderr)
{
    QTemporaryDir dir;
    const ProgramRun run = runProgram({"--render", "-", "--out", dir.path(), "--dpi", "300"},
                                      demonstrationJob("2") + "<RC5,5><ZZ>unfinished");
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    // SkipEmptyParts drops the empty entry after the final newline.
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(lines[0], QDir(dir.path()).filePath("ticket-000001.png") + " 1830x991 0 warnings");
    EXPECT_EQ(lines[2], QDir(dir.path()).filePath("ticket-000003.png") + " 1830x991 2 warnings");
    EXPECT_TRUE(
        run.err.contains(QRegularExpression("ticket-000003.png: byte \\d+: unknown command <ZZ>")))
        << run.err.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList({"*.png"}).size(), 3);
}

TEST(PrinterProgram, ListenOnceServesOneConnectionOnItsPortAndEnds)
{
    QTemporaryDir dir;
    QProcess process;
    // The listening line is written on stderr, so waitForReadyRead has to wait on that channel.
    process.setReadChannel(QProcess::StandardError);
    process.start(QStringLiteral(PRINTER_PROGRAM),
                  {"--listen", "127.0.0.1:0", "--once", "--out", dir.path()});
    QString err;
    const QRegularExpression listening("listening on 127\\.0\\.0\\.1:(\\d+)");
    QRegularExpressionMatch match;
    // Stderr is collected until the listening line matches or a read times out.
    while (!(match = listening.match(err)).hasMatch() && process.waitForReadyRead(kTimeoutMs))
        err += QString::fromUtf8(process.readAllStandardError());
    ASSERT_TRUE(match.hasMatch()) << err.toStdString();

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, match.captured(1).toUShort());
    ASSERT_TRUE(socket.waitForConnected(kTimeoutMs));
    socket.write(demonstrationJob("1"));
    // Closing the connection ends the job; with --once the program then exits by itself.
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(kTimeoutMs);

    ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QDir(dir.path()).filePath("ticket-000001.png") + " 1218x660 2 warnings\n");
    EXPECT_EQ(QDir(dir.path()).entryList({"*.png"}), QStringList{"ticket-000001.png"});
}

} // namespace
