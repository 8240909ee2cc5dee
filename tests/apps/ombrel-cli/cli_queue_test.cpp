// ombrel-cli send --queue against a CUPS scheduler of the test's own on 127.0.0.1, whose raw
// queues deliver to printers of the test's own.

#include "cli_process.h"

#include "cups_test.h"
#include "files/graphic_data.h"
#include "model/demonstration_ticket.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace
