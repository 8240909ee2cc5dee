// The print-queue route and its blocking client against a scheduler of the tests' own
// (CupsFixture), whose raw queues deliver to listeners on 127.0.0.1.
#include "cups_test.h"

#include "files/graphic_data.h"
#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"
#include "model/ticket_layout.h"
#include "printer/cups_library.h"
#include "printer/print_queue_client.h"
#include "printer/print_queue_lister.h"
#include "printer/print_queue_route.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace ombrel::printer {
namespace {

using test_support::closedLoopbackPort;
using test_support::CupsFixture;
using Result = PrintQueueReport::Result;

constexpr int kTimeoutMs = 30000;

QByteArray bytesOf(const model::PrintJob& job)
{
    const std::string bytes = job.flatten();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

model::PrintJob demonstrationJob()
{
    return generator::runGenerationPass(model::demonstrationTicketLayout()).print_info;
}

// Two copies of the demonstration ticket with a BMP graphic in row 12 whose bytes hold 0
// and 13, the bytes a filter or a text conversion would damage first.
model::PrintJob graphicJob()
{
    QFile bmp(QStringLiteral(TEST_DATA_DIR "/disc.bmp"));
    if (!bmp.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read disc.bmp";
    const QByteArray bytes = bmp.readAll();
    EXPECT_TRUE(bytes.contains('\0') && bytes.contains('\r'));
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.copies = "2";
    layout.rows[12].font = "BMP";
    layout.graphics[12] = files::makeGraphicData(
        files::GraphicFormat::Bmp,
        std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
    return generator::runGenerationPass(layout).print_info;
}

class PrintQueueTest : public test_support::CupsTest
{
public:
    PrintQueueSettings settingsFor(const QString& queue) const
    {
        PrintQueueSettings settings;
        settings.queue = queue;
        settings.server = cups->server();
        return settings;
    }

    // Sends through the route and runs the event loop until it reports.
    PrintQueueReport sendThroughRoute(const PrintQueueSettings& settings,
                                      const model::PrintJob& job,
                                      std::optional<JobOutcome>* outcome = nullptr)
    {
        PrintQueueRoute route(settings);
        QSignalSpy reports(&route, &PrintQueueRoute::reported);
        QSignalSpy finished(&route, &PrintRoute::finished);
        route.send(job);
        EXPECT_TRUE(route.isSending());
        EXPECT_TRUE(finished.wait(kTimeoutMs)) << "the route never finished";
        EXPECT_FALSE(route.isSending());
        if (reports.isEmpty() || finished.isEmpty())
            return {};
        if (outcome)
            *outcome = finished.takeFirst().at(0).value<JobOutcome>();
        return reports.takeFirst().at(0).value<PrintQueueReport>();
    }

    bool waitUntilReceived(qsizetype size) const
    {
        return QTest::qWaitFor([&] { return printer->received().size() >= size; }, kTimeoutMs);
    }
};

// The jobs that must reach the printer byte for byte, and how long the send waits.
struct DeliveryCase
{
    const char* name;
    model::PrintJob (*job)();
    bool wait_until_done;
    Result expected;
};

// Names the row in test listings.
void PrintTo(const DeliveryCase& row, std::ostream* out)
{
    *out << row.name;
}

class QueueDeliveryTest : public PrintQueueTest, public ::testing::WithParamInterface<DeliveryCase>
{};

TEST_P(QueueDeliveryTest, JobArrivesByteForByte)
{
    const DeliveryCase& row = GetParam();
    const model::PrintJob job = row.job();
    const QByteArray expected = bytesOf(job);
    PrintQueueSettings settings = settingsFor(addQueueWithPrinter());
    settings.title = QStringLiteral("concert.txt");
    settings.wait_until_done = row.wait_until_done;

    std::optional<JobOutcome> outcome;
    const PrintQueueReport report = sendThroughRoute(settings, job, &outcome);
    EXPECT_EQ(report.result, row.expected) << report.message.toStdString();
    EXPECT_GT(report.job_id, 0);
    EXPECT_EQ(report.bytes_sent, expected.size());
    EXPECT_TRUE(report.message.contains(QStringLiteral("job %1").arg(report.job_id)))
        << report.message.toStdString();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->result, JobOutcome::Result::Delivered);
    EXPECT_EQ(outcome->queue_job_id, report.job_id);
    EXPECT_EQ(outcome->bytes_sent, expected.size());

    ASSERT_TRUE(waitUntilReceived(expected.size()));
    EXPECT_TRUE(printer->received() == expected)
        << "received " << printer->received().size() << " bytes of " << expected.size();
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, QueueDeliveryTest,
    ::testing::Values(
        // The ticket every run starts with.
        DeliveryCase{"Demonstration", demonstrationJob, false, Result::Queued},
        // Graphic bytes 0 and 13 pass unfiltered, in every copy.
        DeliveryCase{"GraphicWithZeroAndCarriageReturn", graphicJob, false, Result::Queued},
        // Waiting ends once the queue has handed the job to the printer.
        DeliveryCase{"WaitedUntilCompleted", graphicJob, true, Result::Completed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintQueueTest, BlockingClientTellsProgressAndNamesTheJob)
{
    const model::PrintJob job = graphicJob();
    PrintQueueSettings settings = settingsFor(addQueueWithPrinter());
    settings.title = QStringLiteral("gala night.txt");
    qint64 last_progress = 0;
    const PrintQueueReport report =
        PrintQueueClient(settings).send(job, [&](qint64 sent, qint64 total) {
            EXPECT_GT(sent, last_progress);
            EXPECT_EQ(total, static_cast<qint64>(job.size()));
            last_progress = sent;
        });
    ASSERT_EQ(report.result, Result::Queued) << report.message.toStdString();
    EXPECT_EQ(last_progress, static_cast<qint64>(job.size()));
    // Named, raw (so that no filter runs) and one copy: the copies are inside the job.
    EXPECT_EQ(cups->jobAttribute(report.job_id, "job-name").toStdString(),
              settings.title.toStdString());
    EXPECT_EQ(cups->jobAttribute(report.job_id, "document-format-supplied").toStdString(),
              "application/vnd.cups-raw");
    const QString copies = cups->jobAttribute(report.job_id, "copies");
    EXPECT_TRUE(copies.isEmpty() || copies == QStringLiteral("1")) << copies.toStdString();
    ASSERT_TRUE(waitUntilReceived(static_cast<qsizetype>(job.size())));
    EXPECT_TRUE(printer->received() == bytesOf(job));
}

// The server stops answering part-way through a large job (it is held still after the
// first megabyte): the send gives up after the silence allowed, says how much went over,
// and the part that did never prints.
TEST_F(PrintQueueTest, JobCutPartWayIsToldWithItsCountsAndNeverPrints)
{
    model::PrintJob job;
    const model::SharedBytes graphic(std::string(8 << 20, '\r'));
    for (int copy = 0; copy < 3; ++copy) {
        job.appendText("<RC10,20><SP10,20>");
        job.appendGraphic(graphic);
        job.endTicket();
    }
    PrintQueueSettings settings = settingsFor(addQueueWithPrinter());
    settings.timeouts.silence = std::chrono::milliseconds(1000);
    bool paused = false;
    const PrintQueueReport report = PrintQueueClient(settings).send(job, [&](qint64, qint64) {
        if (!paused)
            cups->pause();
        paused = true;
    });
    cups->resume();
    EXPECT_EQ(report.result, Result::Failed) << report.message.toStdString();
    EXPECT_GT(report.bytes_sent, 0);
    EXPECT_LT(report.bytes_sent, static_cast<qint64>(job.size()));
    EXPECT_TRUE(report.message.contains(QStringLiteral("did not answer within 1 second")))
        << report.message.toStdString();
    const JobOutcome outcome = jobOutcomeOf(report, job);
    EXPECT_EQ(outcome.result, JobOutcome::Result::Cut);
    EXPECT_EQ(outcome.bytes_sent, report.bytes_sent);
    EXPECT_EQ(outcome.tickets_sent,
              static_cast<qint64>(job.ticketsWithin(static_cast<std::size_t>(report.bytes_sent))));
    QTest::qWait(500);
    EXPECT_EQ(printer->connections(), 0) << "a part-sent job must not print";
}

// What the user is told when CUPS does not take the job.
struct RefusalCase
{
    const char* name;
    const char* queue; // none: a queue of the test's own, with a printer
    bool (CupsFixture::*change)(const QString& queue); // done to that queue first, if any
    bool closed_port;                                  // the server is a closed loopback port
    Result expected;
    const char* words; // part of the message
};

// Names the row in test listings.
void PrintTo(const RefusalCase& row, std::ostream* out)
{
    *out << row.name;
}

class QueueRefusalTest : public PrintQueueTest, public ::testing::WithParamInterface<RefusalCase>
{};

TEST_P(QueueRefusalTest, SaysWhyNothingWasQueued)
{
    const RefusalCase& row = GetParam();
    const QString queue = row.queue ? QString::fromLatin1(row.queue) : addQueueWithPrinter();
    if (row.change) {
        ASSERT_TRUE((cups->*row.change)(queue)) << cups->failure().toStdString();
    }
    PrintQueueSettings settings = settingsFor(queue);
    if (row.closed_port)
        settings.server = QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort());

    std::optional<JobOutcome> outcome;
    const PrintQueueReport report = sendThroughRoute(settings, demonstrationJob(), &outcome);
    EXPECT_EQ(report.result, row.expected) << report.message.toStdString();
    EXPECT_EQ(report.job_id, 0);
    EXPECT_TRUE(report.message.contains(QString::fromUtf8(row.words)))
        << report.message.toStdString();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_NE(outcome->result, JobOutcome::Result::Delivered);
    EXPECT_EQ(outcome->message.toStdString(), report.message.toStdString());
    if (printer) {
        QTest::qWait(100);
        EXPECT_TRUE(printer->received().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, QueueRefusalTest,
    ::testing::Values(RefusalCase{"UnknownQueue", "no-such-queue", nullptr, false,
                                  Result::UnknownQueue, "has no queue named \"no-such-queue\""},
                      RefusalCase{"QueueRefusingJobs", nullptr, &CupsFixture::refuseJobs, false,
                                  Result::NotAccepting, "does not accept new jobs"},
                      // The queue asks for a password, which the route never gives.
                      RefusalCase{"UserNotAllowed", nullptr, &CupsFixture::denyEveryone, false,
                                  Result::NotAllowed, "does not allow the user"},
                      // The connection is refused at once.
                      RefusalCase{"NoServer", "any", nullptr, true, Result::NoServer,
                                  "No print server answers at 127.0.0.1:"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stopped queue takes the job and holds it: the report says held, not queued, and the
// wait for completion ends at once instead of lasting until someone starts the queue.
class StoppedQueueTest : public PrintQueueTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(StoppedQueueTest, JobIsReportedHeld)
{
    PrintQueueSettings settings = settingsFor(addQueueWithPrinter());
    ASSERT_TRUE(cups->stopQueue(settings.queue)) << cups->failure().toStdString();
    settings.wait_until_done = GetParam();
    std::optional<JobOutcome> outcome;
    const PrintQueueReport report = sendThroughRoute(settings, demonstrationJob(), &outcome);
    EXPECT_EQ(report.result, Result::Held) << report.message.toStdString();
    ASSERT_GT(report.job_id, 0);
    EXPECT_TRUE(report.message.startsWith(
        QStringLiteral("Held on \"%1\" as job %2").arg(settings.queue).arg(report.job_id)))
        << report.message.toStdString();
    EXPECT_TRUE(report.message.contains(QStringLiteral("queue is stopped")));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->queue_job_id, report.job_id);
    // The scheduler still has it, and the printer has nothing.
    EXPECT_TRUE(cups->pendingJobs(settings.queue)
                    .contains(QStringLiteral("%1-%2").arg(settings.queue).arg(report.job_id)));
    QTest::qWait(100);
    EXPECT_EQ(printer->connections(), 0);
}

INSTANTIATE_TEST_SUITE_P(WaitingOrNot, StoppedQueueTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Waited" : "NotWaited"; });

TEST_F(PrintQueueTest, WaitingReportsAbortedWhenThePrinterRefuses)
{
    // Nothing listens on the queue's printer port; the queue gives up after its retry.
    PrintQueueSettings settings = settingsFor(addQueueTo(closedLoopbackPort()));
    settings.wait_until_done = true;
    std::optional<JobOutcome> outcome;
    const PrintQueueReport report = sendThroughRoute(settings, demonstrationJob(), &outcome);
    EXPECT_EQ(report.result, Result::Aborted) << report.message.toStdString();
    EXPECT_GT(report.job_id, 0);
    EXPECT_TRUE(report.message.contains(QStringLiteral("aborted job %1").arg(report.job_id)))
        << report.message.toStdString();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->result, JobOutcome::Result::Failed);
}

TEST_F(PrintQueueTest, ListingPutsTheDefaultQueueFirstAndTellsTheirState)
{
    const QString other = addQueueTo(closedLoopbackPort(), "_a");
    const QString stopped = addQueueTo(closedLoopbackPort(), "_b");
    const QString chosen = addQueueTo(closedLoopbackPort(), "_c");
    ASSERT_TRUE(cups->stopQueue(stopped));
    ASSERT_TRUE(cups->refuseJobs(other));
    ASSERT_TRUE(cups->setDefaultQueue(chosen)) << cups->failure().toStdString();

    // Through the lister, whose answer comes back to this thread.
    PrintQueueLister lister;
    QSignalSpy listed(&lister, &PrintQueueLister::listed);
    lister.list(cups->server());
    ASSERT_TRUE(listed.wait(kTimeoutMs));
    const auto listing = listed.takeFirst().at(0).value<PrintQueueListing>();
    ASSERT_TRUE(listing.answered()) << listing.failure.toStdString();
    EXPECT_EQ(listing.server.toStdString(), cups->server().toStdString());
    ASSERT_FALSE(listing.queues.empty());
    EXPECT_EQ(listing.queues.front().name.toStdString(), chosen.toStdString());
    EXPECT_TRUE(listing.queues.front().is_default);
    auto find = [&](const QString& name) {
        for (const PrintQueueInfo& queue : listing.queues)
            if (queue.name == name)
                return queue;
        ADD_FAILURE() << "not listed: " << name.toStdString();
        return PrintQueueInfo();
    };
    EXPECT_EQ(find(stopped).state, PrintQueueInfo::State::Stopped);
    EXPECT_TRUE(find(stopped).accepting);
    EXPECT_FALSE(find(other).accepting);
    EXPECT_EQ(find(other).state, PrintQueueInfo::State::Idle);
    EXPECT_FALSE(find(other).is_default);
    EXPECT_EQ(queueChoiceText(find(stopped)).toStdString(),
              (stopped + QStringLiteral(" (stopped: jobs wait)")).toStdString());
}

// A pool (a CUPS class) is listed beside its printers, marked as a pool with its printers'
// names; the printers are listed as they always were.
TEST_F(PrintQueueTest, ListingMarksAPoolAndItsPrinters)
{
    const QString first = addQueueTo(closedLoopbackPort(), "_first");
    const QString second = addQueueTo(closedLoopbackPort(), "_second");
    const QString third = addQueueTo(closedLoopbackPort(), "_third");
    const QString pool = QString(first).replace(QStringLiteral("_first"), "_pool");
    ASSERT_TRUE(cups->addPool(pool, {first, second, third})) << cups->failure().toStdString();

    const PrintQueueListing listing = PrintQueueClient(settingsFor({})).listQueues();
    ASSERT_TRUE(listing.answered()) << listing.failure.toStdString();
    const auto find = [&](const QString& name) {
        for (const PrintQueueInfo& queue : listing.queues)
            if (queue.name == name)
                return queue;
        ADD_FAILURE() << "not listed: " << name.toStdString();
        return PrintQueueInfo();
    };
    const PrintQueueInfo listed_pool = find(pool);
    EXPECT_TRUE(listed_pool.pool);
    EXPECT_EQ(listed_pool.members.join(',').toStdString(),
              QStringList({first, second, third}).join(',').toStdString());
    EXPECT_EQ(queueChoiceText(listed_pool).toStdString(),
              (pool + QStringLiteral(" (pool of 3 printers)")).toStdString());
    for (const QString& member : {first, second, third}) {
        const PrintQueueInfo listed_printer = find(member);
        EXPECT_FALSE(listed_printer.pool) << member.toStdString();
        EXPECT_TRUE(listed_printer.members.isEmpty()) << member.toStdString();
        EXPECT_EQ(queueChoiceText(listed_printer).toStdString(), member.toStdString());
    }
}

// A job sent to a pool whose first printer refuses it goes to the pool's other printer,
// whole, and is reported printed once it has.
TEST_F(PrintQueueTest, APoolPrintsTheJobOnAPrinterThatTakesIt)
{
    const QString refusing = addQueueTo(closedLoopbackPort(), "_refusing");
    const QString working = addQueueWithPrinter("_working");
    const QString pool = QString(refusing).replace(QStringLiteral("_refusing"), "_pool");
    ASSERT_TRUE(cups->addPool(pool, {refusing, working})) << cups->failure().toStdString();
    const model::PrintJob job = graphicJob();
    const QByteArray expected = bytesOf(job);
    PrintQueueSettings settings = settingsFor(pool);
    settings.wait_until_done = true;

    for (int round = 0; round < 2; ++round) {
        // The pool hands its jobs to its printers in turn: one of the two rounds tries the
        // refusing printer first.
        SCOPED_TRACE(round);
        const PrintQueueReport report = sendThroughRoute(settings, job);
        EXPECT_EQ(report.result, Result::Completed) << report.message.toStdString();
        EXPECT_EQ(report.message.toStdString(),
                  QStringLiteral("Printed: job %1 on \"%2\" went to the printer whole.")
                      .arg(report.job_id)
                      .arg(pool)
                      .toStdString());
        ASSERT_TRUE(waitUntilReceived(expected.size()));
        EXPECT_TRUE(printer->received() == expected)
            << "received " << printer->received().size() << " bytes of " << expected.size();
        EXPECT_EQ(printer->connections(), round + 1) << cups->logTail().toStdString();
    }
    EXPECT_GE(cups->logLinesWith(QStringLiteral("Retrying job on another printer")), 1)
        << cups->logTail().toStdString();
}

// The line a queue makes in the list to choose from.
TEST(QueueChoiceTextTest, SaysWhatMattersOfTheQueue)
{
    using State = PrintQueueInfo::State;
    struct Row
    {
        const char* why;
        PrintQueueInfo queue() const
        {
            PrintQueueInfo info;
            info.name = QString::fromUtf8(name);
            info.description = QString::fromUtf8(description);
            info.state = state;
            info.accepting = accepting;
            info.is_default = is_default;
            info.pool = pool;
            info.members = members;
            return info;
        }
        const char* name;
        const char* description;
        State state;
        bool accepting;
        bool is_default;
        bool pool;
        QStringList members;
        const char* text;
    };
    const Row rows[] = {
        {"a printer is its name", "desk", "", State::Idle, true, false, false, {}, "desk"},
        {"a description unlike the name follows it",
         "desk",
         "Front desk",
         State::Idle,
         true,
         false,
         false,
         {},
         "desk \u2014 Front desk"},
        {"a description that repeats the name is left out",
         "desk",
         "desk",
         State::Processing,
         true,
         true,
         false,
         {},
         "desk (default)"},
        {"a pool says how many printers it has",
         "gate-a",
         "",
         State::Idle,
         true,
         false,
         true,
         {"a1", "a2", "a3"},
         "gate-a (pool of 3 printers)"},
        {"a pool of one printer",
         "gate-b",
         "",
         State::Idle,
         true,
         false,
         true,
         {"b1"},
         "gate-b (pool of 1 printer)"},
        {"the pool comes before the other notes",
         "gate-a",
         "Gate A",
         State::Stopped,
         false,
         true,
         true,
         {"a1", "a2"},
         "gate-a \u2014 Gate A (pool of 2 printers, default, stopped: jobs wait, refuses jobs)"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(queueChoiceText(rows[i].queue()).toStdString(), rows[i].text)
            << "row " << i << ": " << rows[i].why;
}

// A server without queues answers "not found"; that is an empty list, not a failure.
TEST_F(PrintQueueTest, ServerWithoutQueuesListsNone)
{
    CupsFixture empty;
    ASSERT_TRUE(empty.start()) << empty.failure().toStdString();
    PrintQueueSettings settings;
    settings.server = empty.server();
    const PrintQueueListing listing = PrintQueueClient(settings).listQueues();
    EXPECT_TRUE(listing.answered()) << listing.failure.toStdString();
    EXPECT_TRUE(listing.queues.empty());
}

// The print system's library is loaded when a queue is first reached: every function the
// route calls must be found in it, or no queue can be reached at all.
TEST(CupsLibraryTest, LoadsWithEveryFunctionTheRouteCalls)
{
    const CupsLibrary& library = CupsLibrary::get();
    EXPECT_TRUE(library.loaded()) << library.failure().toStdString();
    EXPECT_EQ(&library, &CupsLibrary::get());
}

TEST_F(PrintQueueTest, ListingWithoutServerSaysSo)
{
    PrintQueueSettings settings;
    settings.server = QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort());
    const PrintQueueListing listing = PrintQueueClient(settings).listQueues();
    EXPECT_FALSE(listing.answered());
    EXPECT_TRUE(listing.queues.empty());
    EXPECT_TRUE(listing.failure.startsWith(
        QStringLiteral("No print server answers at %1: ").arg(settings.server)))
        << listing.failure.toStdString();
}

// A server that takes the connection and never answers: the route gives up after the
// silence allowed, and meanwhile the caller's event loop runs.
TEST_F(PrintQueueTest, SilentServerEndsInATimeoutWhileTheEventLoopRuns)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    PrintQueueSettings settings;
    settings.queue = QStringLiteral("any");
    settings.server = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    settings.timeouts.silence = std::chrono::milliseconds(1000);

    PrintQueueRoute route(settings);
    QSignalSpy reports(&route, &PrintQueueRoute::reported);
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    route.send(demonstrationJob());
    EXPECT_TRUE(reports.isEmpty()) << "send() must not wait for the server";
    ASSERT_TRUE(reports.wait(kTimeoutMs));
    EXPECT_GT(ticks, 10) << "the event loop stood still while the server was silent";
    const auto report = reports.takeFirst().at(0).value<PrintQueueReport>();
    EXPECT_EQ(report.result, Result::NoServer) << report.message.toStdString();
    EXPECT_TRUE(report.message.contains(QStringLiteral("did not answer within 1 second")))
        << report.message.toStdString();
}

// Taking the route down while a paused server keeps it waiting ends the wait at once
// instead of after the silence allowed (here far longer than the test's own limit).
TEST_F(PrintQueueTest, RouteTakenDownMidSendStopsWaiting)
{
    PrintQueueSettings settings = settingsFor(addQueueWithPrinter());
    settings.timeouts.silence = std::chrono::milliseconds(10 * kTimeoutMs);
    auto route = std::make_unique<PrintQueueRoute>(settings);
    QSignalSpy reports(route.get(), &PrintQueueRoute::reported);
    cups->pause();
    route->send(demonstrationJob());
    QTest::qWait(300);
    QElapsedTimer taking_down;
    taking_down.start();
    route.reset();
    EXPECT_LT(taking_down.elapsed(), kTimeoutMs);
    cups->resume();
    QTest::qWait(50);
    EXPECT_TRUE(reports.isEmpty()) << "a route taken down reports nothing more";
}

} // namespace
} // namespace ombrel::printer
