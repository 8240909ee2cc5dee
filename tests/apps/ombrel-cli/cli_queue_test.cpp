// ombrel-cli send --queue against a CUPS scheduler of the test's own on 127.0.0.1, whose raw
// queues deliver to printers of the test's own.

#include "cli_process.h"

#include "cups_test.h"
#include "files/graphic_data.h"
#include "job_recording_printer.h"
#include "model/demonstration_ticket.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace ombrel;
using cli::test::runCli;
using printer::test_support::closedLoopbackPort;

class CliQueueTest : public printer::test_support::CupsTest
{
protected:
    // The demonstration ticket with a graphic whose bytes hold 0 and 13.
    QString layoutFile()
    {
        model::TicketLayout layout = model::demonstrationTicketLayout();
        layout.rows[12].font = "BMP";
        layout.graphics[12] = files::makeGraphicData(files::GraphicFormat::Bmp,
                                                     std::string("BM\0\r\n\r\0 graphic", 16));
        return scratch.writeLayout("concert.txt", layout);
    }

    cli::test::Scratch scratch;
};

// The queue takes the job and its printer gets it byte for byte, as "job" writes it.
TEST_F(CliQueueTest, TheQueuesPrinterGetsTheJobByteForByte)
{
    const QString queue = addQueueWithPrinter();
    const QString layout = layoutFile();
    const QByteArray job = runCli({"job", layout, "--copies", "2"}).out;
    for (const bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "waiting" : "not waiting");
        QStringList arguments{"send",     layout,         "--queue",  queue,
                              "--server", cups->server(), "--copies", "2"};
        if (wait)
            arguments << "--wait";
        const auto run = runCli(arguments);
        ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(queue.toUtf8())) << run.out.toStdString();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return printer->received().size() >= job.size(); }, 30000));
        EXPECT_TRUE(printer->received() == job);
    }
}

// A merge is one queue job with all its tickets, titled with the layout and the record
// count; --job-per-record makes one job of each record's tickets.
TEST_F(CliQueueTest, AMergeIsOneQueueJobWithAllItsTickets)
{
    const QString queue = addQueueWithPrinter();
    model::TicketLayout ticket = model::demonstrationTicketLayout();
    ticket.rows[0].msg = "${name}";
    const QString layout = scratch.writeLayout("guests.txt", ticket);
    const QString data =
        scratch.write("guests.csv", QByteArray("name,n\nAda,1\nBo,2\nCy,0\nDee,1\n"));
    const QStringList merge{"--data", data, "--quantity-column", "n"};
    const QByteArray job = runCli(QStringList{"job", layout} + merge).out;
    ASSERT_EQ(job.count("<p>"), 4);

    const auto run =
        runCli(QStringList{"send", layout, "--queue", queue, "--server", cups->server(), "--wait"} +
               merge);
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    const QStringList said = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(said.size(), 1) << run.out.toStdString();
    const QRegularExpressionMatch number = QRegularExpression("job (\\d+)").match(said[0]);
    ASSERT_TRUE(number.hasMatch()) << said[0].toStdString();
    EXPECT_EQ(cups->jobAttribute(number.captured(1).toInt(), "job-name"),
              QStringLiteral("guests.txt (4 records)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->received().size() >= job.size(); }, 30000));
    EXPECT_TRUE(printer->received() == job);
    EXPECT_EQ(printer->connections(), 1);

    const auto pieces = runCli(QStringList{"send", layout, "--queue", queue, "--server",
                                           cups->server(), "--wait", "--job-per-record"} +
                               merge);
    ASSERT_EQ(pieces.exit_code, 0) << pieces.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(pieces.out).split('\n', Qt::SkipEmptyParts).size(), 3)
        << "the record of no tickets makes no job";
}

// What the queue does not print is said, with an exit status a script can tell apart.
TEST_F(CliQueueTest, AJobTheQueueDoesNotPrintIsSaid)
{
    const QString layout = layoutFile();
    const QString stopped = addQueueWithPrinter("_stopped");
    ASSERT_TRUE(cups->stopQueue(stopped));
    const QString refusing = addQueueTo(closedLoopbackPort(), "_refusing");
    struct Case
    {
        const char* name;
        QStringList arguments;
        int exit_code;
    };
    const Case cases[] = {
        {"a stopped queue holds the job", {"--queue", stopped, "--server", cups->server()}, 0},
        {"waiting, a held job is no printed job",
         {"--queue", stopped, "--server", cups->server(), "--wait"},
         7},
        {"waiting, the printer refuses: the job is aborted",
         {"--queue", refusing, "--server", cups->server(), "--wait"},
         7},
        {"no such queue", {"--queue", "nowhere", "--server", cups->server()}, 4},
        {"no server",
         {"--queue", stopped, "--server", QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort())},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = runCli(QStringList{"send", layout} + c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err.toStdString();
        if (c.exit_code != 0) {
            EXPECT_TRUE(run.err.startsWith("ombrel-cli send: queue ")) << run.err.toStdString();
        }
    }
    cups->cancelJobs(stopped);
}

// A queue whose printer stops taking the job part-way, so that CUPS never finishes it:
// --wait ends at --timeout with exit status 7, and says what the queue last said of the job
// and its printer.
TEST_F(CliQueueTest, WaitingForAPrinterThatNeverPrintsEndsAtTheTimeout)
{
    printer::test_support::LoopbackPrinter::Behaviour stuck;
    stuck.pause_after = 1 << 20;
    stuck.pause_ms = -1;
    printer = std::make_unique<printer::test_support::LoopbackPrinter>(stuck);
    const QString queue = addQueueTo(printer->port());
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.rows[12].font = "BMP";
    layout.graphics[12] =
        files::makeGraphicData(files::GraphicFormat::Bmp, std::string(16 << 20, '\x5A'));
    const auto run = runCli({"send", scratch.writeLayout("large.txt", layout), "--queue", queue,
                             "--server", cups->server(), "--wait", "--timeout", "2"});
    ASSERT_TRUE(run.finished) << "the wait did not end";
    EXPECT_EQ(run.exit_code, 7) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Not printed within 2 seconds: job ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("; the printer is ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("may still print")) << run.err.toStdString();
    cups->cancelJobs(queue);
}

// A queue name the server does not know is said with the queues it has, a pool marked as
// one, so that the user can pick the right name; nothing is sent.
TEST_F(CliQueueTest, AnUnknownQueueIsSaidWithTheQueuesThere)
{
    const QString printer_queue = addQueueWithPrinter("_desk");
    const QString pool = QString(printer_queue).replace(QStringLiteral("_desk"), "_gate");
    ASSERT_TRUE(cups->addPool(pool, {printer_queue})) << cups->failure().toStdString();
    const auto run =
        runCli({"send", layoutFile(), "--queue", "nowhere", "--server", cups->server()});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 4) << run.err.toStdString();
    const QString said = QString::fromUtf8(run.err);
    EXPECT_TRUE(said.contains(QStringLiteral("has no queue named \"nowhere\".\nIts queues:\n")))
        << run.err.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("\n  %1 (pool of 1 printer)").arg(pool)))
        << run.err.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("\n  %1\n").arg(printer_queue)))
        << run.err.toStdString();
    QTest::qWait(100);
    EXPECT_EQ(printer->connections(), 0);
}

// A run sent to a pool (a CUPS class) of three printers, one of which refuses every
// connection: the class hands each job to a free printer, and a job the refusing printer
// could not take goes back to the class for another. Every record's job must reach a
// working printer exactly once and whole, whatever the refusing printer's error policy.
class CliPoolTest : public CliQueueTest, public ::testing::WithParamInterface<const char*>
{};

TEST_P(CliPoolTest, EveryTicketReachesAWorkingPrinterOnceAndWhole)
{
    constexpr int kTickets = 300;
    // A bound against a hang, far above what the run takes.
    constexpr int kBoundMs = 150000;
    QElapsedTimer elapsed;
    elapsed.start();

    printer::test_support::JobRecordingPrinter first;
    printer::test_support::JobRecordingPrinter second;
    ASSERT_TRUE(first.listening() && second.listening());
    const QString refusing = addQueueTo(closedLoopbackPort(), "_refusing");
    ASSERT_TRUE(cups->setErrorPolicy(refusing, QString::fromLatin1(GetParam())))
        << cups->failure().toStdString();
    const QString pool = QString(refusing).replace(QStringLiteral("_refusing"), "_pool");
    ASSERT_TRUE(cups->addPool(
        pool, {addQueueTo(first.port(), "_first"), refusing, addQueueTo(second.port(), "_second")}))
        << cups->failure().toStdString();

    // One ticket a record, each with a name of its own to tell the jobs apart.
    model::TicketLayout ticket = model::demonstrationTicketLayout();
    ticket.rows[0].msg = "${name}";
    const QString layout = scratch.writeLayout("gate.txt", ticket);
    QByteArray records("name\n");
    for (int i = 0; i < kTickets; ++i)
        records += QStringLiteral("ticket-%1\n").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
    const QString data = scratch.write("gate.csv", records);
    const QByteArray run_bytes = runCli({"job", layout, "--data", data}).out;
    ASSERT_EQ(run_bytes.count("ticket-"), kTickets);

    // The scheduler's log says each time a job goes back to the class; the suite's other
    // tests have written to it before.
    const QString retried = QStringLiteral("Retrying job on another printer");
    const int retries_before = cups->logLinesWith(retried);
    const auto run = runCli({"send", layout, "--queue", pool, "--server", cups->server(), "--data",
                             data, "--job-per-record"},
                            {}, kBoundMs);
    ASSERT_TRUE(run.finished) << "the run did not end";
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count("Queued on"), kTickets) << run.out.toStdString();

    const auto delivered = [&] { return first.jobs().size() + second.jobs().size(); };
    const auto remaining = [&] { return std::max<qint64>(1, kBoundMs - elapsed.elapsed()); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return delivered() >= kTickets; }, remaining()))
        << delivered() << " of " << kTickets << " jobs reached a printer\n"
        << cups->logTail().toStdString();
    // Once the class has no job left, no further job can arrive.
    while (!cups->pendingJobs(pool).trimmed().isEmpty() && elapsed.elapsed() < kBoundMs)
        QTest::qWait(200);
    EXPECT_TRUE(cups->pendingJobs(pool).trimmed().isEmpty()) << "jobs left in the class";

    // Each job holds one record's ticket; put in record order, the jobs make the run.
    std::map<int, QByteArray> by_record;
    const QRegularExpression name(QStringLiteral("ticket-(\\d{3})"));
    int index = 0;
    for (const QByteArray& job : first.jobs() + second.jobs()) {
        SCOPED_TRACE(index++);
        QList<int> names;
        for (auto it = name.globalMatch(QString::fromLatin1(job)); it.hasNext();)
            names << it.next().captured(1).toInt();
        ASSERT_EQ(names.size(), 1) << "a job with " << names.size() << " tickets";
        EXPECT_TRUE(by_record.emplace(names.front(), job).second)
            << "ticket " << names.front() << " arrived twice";
    }
    EXPECT_EQ(by_record.size(), std::size_t{kTickets});
    QByteArray joined;
    for (const auto& [record, job] : by_record)
        joined += job;
    EXPECT_TRUE(joined == run_bytes) << "the jobs do not make the run's bytes";
    // Both working printers took part, and the refusing one was tried.
    EXPECT_GT(first.jobs().size(), 0);
    EXPECT_GT(second.jobs().size(), 0);
    const int retries = cups->logLinesWith(retried) - retries_before;
    EXPECT_GT(retries, 0) << cups->logTail().toStdString();
    RecordProperty("retries_on_another_printer", retries);
}

INSTANTIATE_TEST_SUITE_P(ErrorPolicies, CliPoolTest,
                         // Within a class the policy does not matter: a job its
                         // printer could not take goes back to the class (all four
                         // policies were tried). The one the manual advises, and the
                         // one that would stop the printer, stay.
                         ::testing::Values("retry-current-job", "stop-printer"),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param);
                             return name.remove('-').toStdString();
                         });

} // namespace
