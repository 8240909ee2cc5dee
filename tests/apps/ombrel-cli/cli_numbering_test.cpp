// Serial numbers and dates from the command line: --serial-start and --serial-step,
// SOURCE_DATE_EPOCH, and --save-serial, which moves the layout file's next number on, one
// run at a time, so that no number prints twice.

#include "cli_process.h"

#include "files/layout_file.h"
#include "files/layout_file_reader.h"
#include "loopback_printer.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace ombrel;
using cli::test::EnvironmentValue;
using cli::test::fileBytes;
using cli::test::runCli;
using cli::test::serialsOf;
using printer::test_support::LoopbackPrinter;

// One text row that prints the serial, and one that prints the date.
model::TicketLayout numberedLayout()
{
    model::TicketLayout layout;
    layout.rows[0].row = 10;
    layout.rows[0].column = 10;
    layout.rows[0].msg = "N${serial:6}";
    layout.rows[1].row = 100;
    layout.rows[1].column = 10;
    layout.rows[1].msg = "${date:%d.%m.%Y} ${time}";
    return layout;
}

TEST(CliNumbering, SerialOptionsAndSourceDateEpochMakeTheJob)
{
    cli::test::Scratch scratch;
    model::TicketLayout layout = numberedLayout();
    layout.serial = {.next = 40, .step = 1};
    layout.copies = "2"; // kept in the file with the numbering
    const QString file = scratch.writeLayout("numbered.txt", layout);
    const EnvironmentValue epoch("SOURCE_DATE_EPOCH", "1797239107");
    const struct
    {
        QStringList options;
        std::vector<int> serials;
    } cases[] = {
        {{}, {40, 41}},
        {{"--copies", "3"}, {40, 41, 42}},
        {{"--serial-start", "7"}, {7, 8}},
        {{"--serial-start", "100", "--serial-step", "-10"}, {100, 90}},
        {{"--serial-step", "0"}, {40, 40}},
    };
    for (const auto& c : cases) {
        const auto run = runCli(QStringList{"job", file} + c.options);
        ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
        EXPECT_EQ(serialsOf(run.out), c.serials) << c.options.join(' ').toStdString();
        EXPECT_EQ(run.out.count("14.12.2026 09:05"), static_cast<qsizetype>(c.serials.size()));
    }
    for (const char* wrong : {"1.5", "", "x", "99999999999999999999"}) {
        const auto run = runCli({"job", file, "--serial-start", wrong});
        EXPECT_EQ(run.exit_code, 2) << wrong;
        EXPECT_TRUE(run.out.isEmpty()) << wrong;
    }
    const EnvironmentValue badEpoch("SOURCE_DATE_EPOCH", "yesterday");
    const auto bad = runCli({"job", file});
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_TRUE(bad.err.contains("SOURCE_DATE_EPOCH must be a whole number of seconds"))
        << bad.err.toStdString();
}

// job --save-serial: once the job is written, the file's next number is the one after the
// last ticket's; the file's records stay byte for byte; a failed run saves nothing.
TEST(CliNumbering, JobSaveSerialMovesTheFilesNumberOn)
{
    cli::test::Scratch scratch;
    const QString file = scratch.writeLayout("numbered.txt", numberedLayout());
    const QByteArray before = fileBytes(file);
    const std::size_t records = files::layoutRecordsEnd(before.toStdString());

    const auto first = runCli({"job", file, "--copies", "3", "--save-serial"});
    ASSERT_EQ(first.exit_code, 0) << first.err.toStdString();
    EXPECT_EQ(serialsOf(first.out), (std::vector<int>{1, 2, 3}));
    const auto second = runCli({"job", file, "--copies", "2", "--serial-step", "5", "--save-serial",
                                "-o", scratch.path("job.prn")});
    ASSERT_EQ(second.exit_code, 0) << second.err.toStdString();
    EXPECT_EQ(serialsOf(fileBytes(scratch.path("job.prn"))), (std::vector<int>{4, 9}));
    const QByteArray after = fileBytes(file);
    EXPECT_EQ(after.left(static_cast<qsizetype>(records)),
              before.left(static_cast<qsizetype>(records)));
    EXPECT_EQ(files::layoutFromFile(after.toStdString()).serial.next, 14);
    EXPECT_EQ(files::layoutFromFile(after.toStdString()).serial.step, 1)
        << "the step is the file's";

    // An output that cannot be written saves no number.
    const auto failed = runCli({"job", file, "--save-serial", "-o", scratch.path("no/such/dir")});
    EXPECT_EQ(failed.exit_code, 3);
    EXPECT_EQ(fileBytes(file), after);
    const auto fromInput = runCli({"job", "-", "--save-serial"}, after);
    EXPECT_EQ(fromInput.exit_code, 2);
    EXPECT_TRUE(fromInput.err.contains("name a file")) << fromInput.err.toStdString();
}

// Two stations' runs of the same layout at once, each to a printer of its own: the file's
// lock makes them take turns, so that the 2,000 tickets carry 2,000 numbers, none twice and
// none skipped, and the file goes on after the last.
TEST(CliNumbering, ConcurrentSendsNeverPrintANumberTwice)
{
    cli::test::Scratch scratch;
    const QString file = scratch.writeLayout("numbered.txt", numberedLayout());
    LoopbackPrinter printers[2];
    QProcess runs[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(printers[i].listening());
        runs[i].start(QStringLiteral(OMBREL_CLI),
                      {"send", file, "--printer",
                       QStringLiteral("127.0.0.1:%1").arg(printers[i].port()), "--copies", "1000",
                       "--save-serial"});
    }
    // A generous bound against a hang, not a speed target.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return runs[0].state() == QProcess::NotRunning &&
                   runs[1].state() == QProcess::NotRunning;
        },
        120000));
    std::multiset<int> printed;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(runs[i].exitCode(), 0) << runs[i].readAllStandardError().toStdString();
        const std::vector<int> numbers = serialsOf(printers[i].received());
        EXPECT_EQ(numbers.size(), 1000u) << "printer " << i;
        // Each run's numbers are one series.
        for (std::size_t k = 1; k < numbers.size(); ++k)
            ASSERT_EQ(numbers[k], numbers[0] + static_cast<int>(k)) << "printer " << i;
        printed.insert(numbers.begin(), numbers.end());
    }
    ASSERT_EQ(printed.size(), 2000u);
    EXPECT_EQ(std::set<int>(printed.begin(), printed.end()).size(), 2000u) << "a number twice";
    EXPECT_EQ(*printed.begin(), 1);
    EXPECT_EQ(*printed.rbegin(), 2000);
    EXPECT_EQ(files::layoutFromFile(fileBytes(file).toStdString()).serial.next, 2001);
}

// A printer that hangs up part-way: the next number moves on by every whole ticket that
// left, so that the next run cannot repeat one that may have printed.
TEST(CliNumbering, ACutSendMovesTheNumberPastEveryTicketThatLeft)
{
    cli::test::Scratch scratch;
    const QString file = scratch.writeLayout("numbered.txt", numberedLayout());
    LoopbackPrinter::Behaviour hangsUp;
    hangsUp.hang_up_after = 2000;
    LoopbackPrinter printer(hangsUp);
    const auto run =
        runCli({"send", file, "--printer", QStringLiteral("127.0.0.1:%1").arg(printer.port()),
                "--copies", "500", "--save-serial"});
    EXPECT_EQ(run.exit_code, 5) << run.err.toStdString();
    const std::vector<int> received = serialsOf(printer.received());
    const std::int64_t next = files::layoutFromFile(fileBytes(file).toStdString()).serial.next;
    ASSERT_FALSE(received.empty());
    EXPECT_GT(next, received.back()) << "a number that reached the printer is used again";
    EXPECT_LE(next, 501);
}

// A data column named as a system placeholder: the system's value prints, and the clash is
// said, as a warning by job and as a finding by lint.
TEST(CliNumbering, AColumnNamedSerialIsSaid)
{
    cli::test::Scratch scratch;
    model::TicketLayout layout = numberedLayout();
    layout.rows[2].row = 200;
    layout.rows[2].msg = "${name}";
    const QString file = scratch.writeLayout("numbered.txt", layout);
    const QString data = scratch.write("guests.csv", QByteArray("name,serial\nAda,X\n"));
    const auto job = runCli({"job", file, "--data", data});
    ASSERT_EQ(job.exit_code, 0) << job.err.toStdString();
    EXPECT_EQ(serialsOf(job.out), (std::vector<int>{1}));
    const QString said = data + ":1: column serial: the column has a name of the system's: "
                                "${serial} prints the ticket's serial number";
    EXPECT_TRUE(QString::fromUtf8(job.err).contains(said)) << job.err.toStdString();
    const auto lint = runCli({"lint", file, "--data", data});
    EXPECT_EQ(lint.exit_code, 1);
    EXPECT_TRUE(QString::fromUtf8(lint.out).startsWith(said)) << lint.out.toStdString();

    // A merged value that a resident font cannot print: a finding of lint --data in the
    // window's words; the job goes out as before.
    const QString accented = scratch.write("accented.csv", QByteArray("name\nAda\nZo\xC3\xAB\n"));
    const auto accentedLint = runCli({"lint", file, "--data", accented});
    EXPECT_EQ(accentedLint.exit_code, 1);
    EXPECT_EQ(QString::fromUtf8(accentedLint.out),
              accented + ":3: row 3: the text \"Zo\u00EB\" holds \"\u00EB\", and font F2 prints "
                         "no character above code 127\n");
    EXPECT_EQ(runCli({"job", file, "--data", accented}).exit_code, 0);
}

} // namespace
