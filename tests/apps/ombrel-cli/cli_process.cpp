/*
 * Runs a program as a child process, gives it standard input and gathers its exit code and both
 * output streams into a CliRun, stopping it once the time allowed runs out. runCli and runLimited
 * share runProcess; runLimited also applies a limit inside the child before the program starts.
 * The other functions help tests: serial numbers read from a job, an environment variable set for
 * one scope, files in a temporary folder, and paths to test data.
 */
#include "cli_process.h"

#include "files/layout_file.h"
#include "write_failures.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace ombrel::cli::test {

namespace {

CliRun runProcess(QProcess& process, const QString& program, const QStringList& arguments,
                  const QByteArray& input, int timeout_ms)
{
    process.start(program, arguments);
    CliRun run;
    // A program that never starts comes back as the run was built, with exit_code -1 and finished
    // false.
    if (!process.waitForStarted(timeout_ms))
        return run;
    process.write(input);
    // Closing the write channel gives the program end of input, so a program that reads standard
    // input to its end can go on.
    process.closeWriteChannel();
    // An event loop of its own, not a polling wait: the program's output is read as it comes,
    // and the test's printers answer meanwhile.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    // A program that has already stopped skips the loop, so it does not wait for the timer.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    run.finished = process.state() == QProcess::NotRunning;
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    // A crash, or the kill above, is not a normal exit, so the code is -1 rather than what
    // exitCode reports.
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

} // namespace

CliRun runCli(const QStringList& arguments, const QByteArray& input, int timeout_ms)
{
    QProcess process;
    return runProcess(process, QStringLiteral(OMBREL_CLI), arguments, input, timeout_ms);
}

CliRun runLimited(const QString& program, const QStringList& arguments, long long file_size_limit)
{
    QProcess process;
    // The modifier runs in the child before the program is executed, so the limit applies to that
    // program and not to the test.
    process.setChildProcessModifier(
        [file_size_limit] { files::test::limitChildProcess(file_size_limit); });
    return runProcess(process, program, arguments, {}, 60000);
}

std::vector<int> serialsOf(const QByteArray& job)
{
    std::vector<int> numbers;
    // Takes "N", an optional minus and six or more digits: "N000990" gives 990, while a number too
    // large for int gives 0 from toInt.
    static const QRegularExpression number(QStringLiteral("N(-?\\d{6,})"));
    auto matches = number.globalMatch(QString::fromLatin1(job));
    while (matches.hasNext())
        numbers.push_back(matches.next().captured(1).toInt());
    return numbers;
}

EnvironmentValue::EnvironmentValue(const char* name, const char* value)
    : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
{
    if (value)
        qputenv(name, value);
    else
        qunsetenv(name);
}

EnvironmentValue::~EnvironmentValue()
{
    if (had_)
        qputenv(name_, old_);
    else
        qunsetenv(name_);
}

QString Scratch::write(const QString& name, const QByteArray& bytes) const
{
    QFile file(path(name));
    // A failed open or a short write is a non-fatal test failure, and the path is returned anyway.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path(name).toStdString();
    return path(name);
}

QString Scratch::write(const QString& name, const std::string& bytes) const
{
    return write(name, QByteArray::fromStdString(bytes));
}

QString Scratch::writeLayout(const QString& name, const model::TicketLayout& layout) const
{
    return write(name, files::fileFromLayout(layout));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString testDataFile(const char* name)
{
    return QStringLiteral(TEST_DATA_DIR "/") + QString::fromLatin1(name);
}

} // namespace ombrel::cli::test
