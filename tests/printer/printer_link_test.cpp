/*
 * Drives PrinterLink against a LoopbackPrinter listening on the local machine, checking the bytes
 * the printer receives and the JobOutcome each job reports. openTcp only starts a connection and
 * the result comes through the event loop, so every test waits with QTest::qWaitFor instead of
 * checking at once. send queues jobs that a PrintJobWriter streams out in order, emitting
 * progress, stalled and one finished per job. The LoopbackPrinter's Behaviour makes the printer
 * hang up, stop reading, answer back or stop listening, so cut, stalled, refused and reconnect
 * paths can be reached. Each test builds its own printer and link, so no state carries over
 * between tests.
 */
#include "loopback_printer.h"
#include "model/link_colours.h"
#include "printer/printer_link.h"
#include "printer/socket_error_message.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ombrel::printer {
namespace {

using test_support::closedLoopbackPort;
using test_support::LoopbackPrinter;

// Generous: loopback answers in microseconds, but the test machine may be busy.
constexpr int kTimeoutMs = 30000;

// Bytes of every value, NUL and bytes above 127 included, as a graphic file holds them.
model::SharedBytes graphicBytes(std::size_t size)
{
    // The string starts as all NULs and the loop then sets every byte.
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return model::SharedBytes(std::move(bytes));
}

// A job shaped like the generator's: per copy a text field, a graphic download, "<p>".
model::PrintJob ticketJob(int copies, const model::SharedBytes& graphic)
{
    // Each copy adds two text parts, the shared graphic and a ticket end, so a job of one copy
    // with a 70,000-byte graphic comes to 70,042 bytes, as the delivery message below expects.
    model::PrintJob job;
    for (int copy = 0; copy < copies; ++copy) {
        job.appendText("<RC10,20><F2>Copy " + std::to_string(copy + 1));
        job.appendText("<RC100,50><SP100,50>");
        job.appendGraphic(graphic);
        job.endTicket();
    }
    return job;
}

QByteArray bytesOf(const model::PrintJob& job)
{
    // flatten gives the whole job as it should appear on the wire, including repeated tickets, and
    // is what the received bytes are compared with.
    const std::string all = job.flatten();
    return QByteArray(all.data(), static_cast<qsizetype>(all.size()));
}

bool waitUntilConnected(PrinterLink& link)
{
    // qWaitFor runs the event loop until the check holds and returns false on timeout, so callers
    // can ASSERT on it.
    return QTest::qWaitFor([&] { return link.isConnected(); }, kTimeoutMs);
}

bool waitUntilReceived(const LoopbackPrinter& printer, qsizetype size)
{
    // At least, not exactly: callers compare the whole content once enough has arrived.
    return QTest::qWaitFor([&] { return printer.received().size() >= size; }, kTimeoutMs);
}

TEST(PrinterLink, OpenTcpConnectsToTheTypedAddressWithoutWaiting)
{
    LoopbackPrinter printer;
    ASSERT_TRUE(printer.listening());
    PrinterLink link(QStringLiteral("127.0.0.2"), nullptr, printer.port());
    EXPECT_EQ(link.socket().objectName(), QStringLiteral("TCPSocket1"));

    // The outcome of the attempt arrives through the event loop, so Open_TCP itself always
    // finds the connection still being set up.
    EXPECT_EQ(link.openTcp(QStringLiteral("127.0.0.1")), model::kLinkDownColour);
    // The typed address is reported right away, before the connection is made.
    EXPECT_EQ(link.remoteAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(link.isConnected());

    // After the connection is made, the error code is 0 and the message is the no-error text.
    ASSERT_TRUE(waitUntilConnected(link));
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer.connections() == 1; }, kTimeoutMs));
    EXPECT_EQ(link.lastErrorCode(), 0);
    EXPECT_EQ(link.lastErrorMessage(), QStringLiteral("No error occurred."));
}

TEST(PrinterLink, OpenTcpFallsBackToTheFixedAddressWhenTheFieldIsEmpty)
{
    LoopbackPrinter printer;
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
    // An empty field makes openTcp use the fallback address the constructor was given.
    link.openTcp(QString());
    EXPECT_EQ(link.remoteAddress(), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitUntilConnected(link));
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer.connections() == 1; }, kTimeoutMs));
}

TEST(PrinterLink, SendPutsTheExactBytesOnTheWireJobAfterJob)
{
    LoopbackPrinter printer;
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
    link.openTcp(QString());
    ASSERT_TRUE(waitUntilConnected(link));
    std::vector<JobOutcome> outcomes;
    // Outcomes are stored in the order finished is emitted, so the checks below also check order.
    QObject::connect(&link, &PrintRoute::finished,
                     [&](const JobOutcome& outcome) { outcomes.push_back(outcome); });

    // 70,000 bytes of every value, so any byte dropped, changed or cut at a NUL would show in the
    // comparison.
    const model::SharedBytes graphic = graphicBytes(70000);
    const model::PrintJob three_copies = ticketJob(3, graphic);
    const model::PrintJob one_copy = ticketJob(1, graphic);
    link.send(three_copies);
    link.send(one_copy);
    // The empty job adds nothing to the expected bytes but still has its own outcome, the {0, 0}
    // row below.
    link.send(model::PrintJob()); // an empty job writes nothing but has its outcome

    const QByteArray expected = bytesOf(three_copies) + bytesOf(one_copy);
    ASSERT_TRUE(waitUntilReceived(printer, expected.size()));
    // Compared with == so a failure does not print kilobytes of bytes.
    EXPECT_TRUE(printer.received() == expected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 3; }, kTimeoutMs));
    // One outcome per job, in the order they were sent.
    const std::pair<qint64, qint64> sizes[] = {
        {three_copies.size(), 3}, {one_copy.size(), 1}, {0, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(outcomes[i].result, JobOutcome::Result::Delivered) << i;
        EXPECT_EQ(outcomes[i].bytes_sent, sizes[i].first) << i;
        EXPECT_EQ(outcomes[i].bytes_total, sizes[i].first) << i;
        EXPECT_EQ(outcomes[i].tickets_sent, sizes[i].second) << i;
    }
    // The count is written with a thousands separator and "ticket" is singular for one.
    EXPECT_EQ(outcomes[1].message, QStringLiteral("The printer took the whole job: 1 ticket, "
                                                  "70,042 bytes."));
}

TEST(PrinterLink, LargeJobStreamsWhileTheEventLoopRuns)
{
    LoopbackPrinter printer;
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
    link.openTcp(QString());
    ASSERT_TRUE(waitUntilConnected(link));

    // Sampling bytesToWrite after each bytesWritten records the largest backlog the writer left
    // queued in the socket.
    qint64 most_queued = 0;
    QObject::connect(&link.socket(), &QTcpSocket::bytesWritten,
                     [&] { most_queued = std::max(most_queued, link.socket().bytesToWrite()); });
    bool timer_ran_early = false;
    // Six copies of an 8 MiB graphic (8,388,608 bytes each) make about 48 MiB, far more than one
    // write can take.
    const model::PrintJob job = ticketJob(6, graphicBytes(8 << 20));
    // A zero-delay timer only fires when the event loop runs; if the link is still sending then,
    // the loop ran during the job.
    QTimer::singleShot(0, [&] { timer_ran_early = link.isSending(); });

    link.send(job);
    EXPECT_TRUE(link.isSending()) << "send must return before the job is out";

    const QByteArray expected = bytesOf(job);
    ASSERT_TRUE(waitUntilReceived(printer, expected.size()));
    EXPECT_TRUE(printer.received() == expected);
    EXPECT_TRUE(timer_ran_early) << "the event loop must run while the job goes out";
    // The writer tops the socket up a piece at a time, never leaving more than kQueuedBytes
    // waiting to be written.
    EXPECT_LE(most_queued, PrintJobWriter::kQueuedBytes);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !link.isSending(); }, kTimeoutMs));
}

TEST(PrinterLink, BytesThePrinterSendsBackAreDiscarded)
{
    // The printer sends an 8 MiB greeting and a 1,024-byte reply, so the link has to read while it
    // writes.
    LoopbackPrinter::Behaviour chatty;
    chatty.greeting = QByteArray(8 << 20, '\x06');
    chatty.reply = QByteArray(1024, '\x15');
    LoopbackPrinter printer(chatty);
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
    QSignalSpy data(&link, &PrinterLink::dataAvailable);
    QSignalSpy errors(&link, &PrinterLink::errorOccurred);
    link.openTcp(QString());
    ASSERT_TRUE(waitUntilConnected(link));

    const model::PrintJob job = ticketJob(4, graphicBytes(4 << 20));
    link.send(job);
    const QByteArray expected = bytesOf(job);
    ASSERT_TRUE(waitUntilReceived(printer, expected.size()));
    EXPECT_TRUE(printer.received() == expected);
    // Everything the printer wrote was taken off the wire and nothing piles up here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer.unsentReplyBytes() == 0; }, kTimeoutMs));
    // A zero wait handles pending events, so the last arrival is read before bytesAvailable is
    // checked.
    QTest::qWait(0);
    EXPECT_EQ(link.socket().bytesAvailable(), 0);
    // dataAvailable is still emitted even though the bytes are thrown away.
    EXPECT_GT(data.count(), 0);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_TRUE(link.isConnected());
}

// A printer that hangs up part-way: the job is cut, never reported whole, and the outcome
// says how far it got at most; afterwards a new connection works.
TEST(PrinterLink, HangUpMidJobIsReportedCutAndTheNextConnectionWorks)
{
    LoopbackPrinter::Behaviour hang_up;
    // The printer hangs up after 2 MiB (2,097,152 bytes) of an 8-copy job of about 64 MiB.
    hang_up.hang_up_after = 2 << 20;
    LoopbackPrinter printer(hang_up);
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
    link.openTcp(QString());
    ASSERT_TRUE(waitUntilConnected(link));

    QSignalSpy finished(&link, &PrintRoute::finished);
    QSignalSpy errors(&link, &PrinterLink::errorOccurred);
    // Starts true, so the check fails if the handler never runs.
    bool connected_when_told = true;
    QObject::connect(&link, &PrinterLink::errorOccurred,
                     [&] { connected_when_told = link.isConnected(); });

    const model::PrintJob job = ticketJob(8, graphicBytes(8 << 20));
    link.send(job);
    ASSERT_TRUE(errors.wait(kTimeoutMs));
    EXPECT_EQ(errors.first().first().toInt(), kConnectionLost);
    EXPECT_EQ(link.lastErrorCode(), kConnectionLost);
    EXPECT_FALSE(connected_when_told) << "the window repaints on the error and must see red";
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, kTimeoutMs));
    const auto outcome = finished.first().first().value<JobOutcome>();
    EXPECT_EQ(outcome.result, JobOutcome::Result::Cut);
    // bytes_sent counts what left this side, and some of it may never have reached the printer, so
    // it can only bound what was received.
    EXPECT_GE(outcome.bytes_sent, printer.received().size()) << "an upper bound";
    EXPECT_LT(outcome.bytes_sent, outcome.bytes_total);
    EXPECT_EQ(outcome.tickets_total, 8);
    // tickets_sent counts the whole tickets that fit within bytes_sent, the same count
    // ticketsWithin gives.
    EXPECT_EQ(outcome.tickets_sent,
              static_cast<qint64>(job.ticketsWithin(static_cast<std::size_t>(outcome.bytes_sent))));
    EXPECT_TRUE(outcome.message.startsWith("The connection to the printer ended during the job: "
                                           "at most "))
        << outcome.message.toStdString();
    EXPECT_FALSE(link.isSending());

    // The user presses "connect IP" and prints again.
    link.flushAndClose();
    link.openTcp(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitUntilConnected(link));
    const model::PrintJob small = ticketJob(1, graphicBytes(1000));
    link.send(small);
    const QByteArray expected = bytesOf(small);
    ASSERT_TRUE(waitUntilReceived(printer, expected.size()));
    EXPECT_TRUE(printer.received() == expected);
    EXPECT_EQ(printer.connections(), 2);
}

// A job whose last ticket repeats holds it once: it goes out as the tickets written out
// would, whole, and a printer that hangs up part-way has the cut counted in whole tickets.
TEST(PrinterLink, RepeatedTicketsGoOutAsWrittenOutAndACutCountsThem)
{
    // -1 means the printer never hangs up; 1 << 20 makes it hang up after 1,048,576 bytes.
    for (const qint64 hang_up_after : {qint64(-1), qint64(1 << 20)}) {
        SCOPED_TRACE(hang_up_after < 0 ? "whole" : "hang-up");
        LoopbackPrinter::Behaviour behaviour;
        behaviour.hang_up_after = hang_up_after;
        LoopbackPrinter printer(behaviour);
        PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
        link.openTcp(QString());
        ASSERT_TRUE(waitUntilConnected(link));
        QSignalSpy finished(&link, &PrintRoute::finished);

        model::PrintJob job;
        job.appendText("<RC10,20><F2>First");
        job.endTicket();
        // A ticket of about 1,000 bytes, which repeatLastTicket copies.
        job.appendText("<RC10,20><F2>" + std::string(990, 'R'));
        job.endTicket();
        // A cut needs more than the socket's buffer takes at once.
        const int repeats = hang_up_after < 0 ? 3000 : 60000;
        // With repeats extra copies, the job holds repeats + 2 tickets: "First", the long ticket,
        // and its copies.
        job.repeatLastTicket(repeats);
        const QByteArray expected = bytesOf(job);
        link.send(job);

        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, kTimeoutMs));
        const auto outcome = finished.first().first().value<JobOutcome>();
        EXPECT_EQ(outcome.tickets_total, repeats + 2);
        EXPECT_EQ(outcome.bytes_total, expected.size());
        // In both runs the printer must have received a prefix of the job as written out, never
        // bytes out of order.
        EXPECT_TRUE(expected.startsWith(printer.received()));
        if (hang_up_after < 0) {
            EXPECT_EQ(outcome.result, JobOutcome::Result::Delivered);
            EXPECT_TRUE(printer.received() == expected);
        } else {
            EXPECT_EQ(outcome.result, JobOutcome::Result::Cut);
            EXPECT_GE(outcome.bytes_sent, printer.received().size()) << "an upper bound";
            EXPECT_LT(outcome.bytes_sent, outcome.bytes_total);
            // The same job with every repeat written out explicitly: copy 0 through repeats gives
            // repeats + 1 long tickets. Counting on it checks that a cut in the repeated job is
            // counted as the written-out tickets would be.
            model::PrintJob written;
            written.appendText("<RC10,20><F2>First");
            written.endTicket();
            for (int copy = 0; copy <= repeats; ++copy) {
                written.appendText("<RC10,20><F2>" + std::string(990, 'R'));
                written.endTicket();
            }
            EXPECT_EQ(outcome.tickets_sent, static_cast<qint64>(written.ticketsWithin(
                                                static_cast<std::size_t>(outcome.bytes_sent))));
            EXPECT_TRUE(outcome.message.startsWith(
                "The connection to the printer ended during the job: at most "))
                << outcome.message.toStdString();
        }
    }
}

// A printer that stops reading for a while: the job stalls, moves again, and arrives whole.
// One that never reads again stalls for good; giving up on it stops the job.
TEST(PrinterLink, StalledPrinterIsReportedAndAJobCanBeGivenUpOn)
{
    // 1500 makes the printer read again after 1.5 s; -1 makes it never read again.
    for (const int pause_ms : {1500, -1}) {
        SCOPED_TRACE(pause_ms < 0 ? "never reads again" : "reads again");
        LoopbackPrinter::Behaviour stalling;
        // The printer stops reading after 1 MiB has arrived.
        stalling.pause_after = 1 << 20;
        stalling.pause_ms = pause_ms;
        LoopbackPrinter printer(stalling);
        PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
        // With a stall time of 300 ms, a 1.5 s pause is long enough to be reported as a stall.
        link.setStallTime(300);
        link.openTcp(QString());
        ASSERT_TRUE(waitUntilConnected(link));

        std::vector<bool> stalls;
        // stalled(true) comes when nothing moves for the stall time and stalled(false) when it
        // moves again; in the never-again run the handler gives up at the first stall.
        QObject::connect(&link, &PrintRoute::stalled, [&](bool stalled) {
            stalls.push_back(stalled);
            if (stalled && pause_ms < 0)
                link.stopSending(PrintJobWriter::Ending::Stalled);
        });
        QSignalSpy progress(&link, &PrintRoute::progress);
        QSignalSpy finished(&link, &PrintRoute::finished);
        const model::PrintJob job = ticketJob(4, graphicBytes(8 << 20));
        link.send(job);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, kTimeoutMs));
        const auto outcome = finished.first().first().value<JobOutcome>();
        EXPECT_GT(progress.count(), 0);
        if (pause_ms >= 0) {
            // Exactly one stall followed by one resume, and no repeats while paused.
            EXPECT_EQ(stalls, (std::vector<bool>{true, false}));
            EXPECT_EQ(outcome.result, JobOutcome::Result::Delivered);
            ASSERT_TRUE(waitUntilReceived(printer, bytesOf(job).size()));
            EXPECT_TRUE(printer.received() == bytesOf(job));
        } else {
            EXPECT_EQ(stalls, std::vector<bool>{true});
            EXPECT_EQ(outcome.result, JobOutcome::Result::Cut);
            EXPECT_GE(outcome.bytes_sent, printer.received().size());
            EXPECT_TRUE(outcome.message.startsWith("The printer took nothing for 1 second, so "
                                                   "the job was stopped: at most "))
                << outcome.message.toStdString();
            // Giving up on a stalled job also drops the connection.
            EXPECT_FALSE(link.isConnected());
        }
    }
}

TEST(PrinterLink, RefusedConnectionLeavesTheConnectionFailureText)
{
    // closedLoopbackPort gives a port with no listener, so the connection attempt is refused.
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, closedLoopbackPort());
    QSignalSpy errors(&link, &PrinterLink::errorOccurred);
    bool connected_when_told = true;
    QObject::connect(&link, &PrinterLink::errorOccurred,
                     [&] { connected_when_told = link.isConnected(); });

    // Even a refused attempt returns the down colour at once; the refusal arrives later through
    // errorOccurred.
    EXPECT_EQ(link.openTcp(QString()), model::kLinkDownColour);
    ASSERT_TRUE(errors.wait(kTimeoutMs));
    EXPECT_EQ(errors.first().first().toInt(), kConnectionFailure);
    EXPECT_EQ(link.lastErrorMessage(), QStringLiteral("Socket Connection Failure"));
    EXPECT_FALSE(connected_when_told);
    // The address stays that of the failed attempt.
    EXPECT_EQ(link.remoteAddress(), QStringLiteral("127.0.0.1"));

    // Not connected: nothing is queued, the outcome says so at once.
    QSignalSpy finished(&link, &PrintRoute::finished);
    // With no connection, finished is emitted before send returns, which is why the count is
    // checked without waiting.
    link.send(ticketJob(1, graphicBytes(10)));
    EXPECT_FALSE(link.isSending());
    ASSERT_EQ(finished.count(), 1);
    const auto outcome = finished.first().first().value<JobOutcome>();
    EXPECT_EQ(outcome.result, JobOutcome::Result::NotConnected);
    EXPECT_EQ(outcome.message, QStringLiteral("can't connect to ethernet"));
}

// "connect IP" during a job stops it on purpose: the printer receives no further byte of it
// once the outcome is out, and the socket is ready for the next attempt.
TEST(PrinterLink, CloseDuringAJobStopsItOnPurposeAndTheNextAttemptWorks)
{
    LoopbackPrinter printer;
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
    link.openTcp(QString());
    ASSERT_TRUE(waitUntilConnected(link));
    QSignalSpy finished(&link, &PrintRoute::finished);

    link.send(ticketJob(8, graphicBytes(8 << 20)));
    // A short wait lets part of the 64 MiB job go out before the close.
    QTest::qWait(20);
    // flushAndClose emits the Cut outcome before it returns and leaves the socket unconnected.
    link.flushAndClose();
    EXPECT_EQ(link.socket().state(), QAbstractSocket::UnconnectedState);
    EXPECT_FALSE(link.isConnected());
    ASSERT_EQ(finished.count(), 1);
    const auto outcome = finished.first().first().value<JobOutcome>();
    EXPECT_EQ(outcome.result, JobOutcome::Result::Cut);
    EXPECT_TRUE(outcome.message.startsWith("The job was stopped on purpose"))
        << outcome.message.toStdString();
    // After a further 300 ms the printer still holds no more than bytes_sent, so nothing of the
    // job arrived after the outcome.
    QTest::qWait(300);
    EXPECT_LE(printer.received().size(), outcome.bytes_sent);

    link.openTcp(QString());
    ASSERT_TRUE(waitUntilConnected(link));
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer.connections() == 2; }, kTimeoutMs));
}

// A printer that ends the idle connection (to serve another client, say): the next job
// waits while the link connects again and goes out whole; a printer that can no longer be
// reached leaves it unsent, in words. A connection the user closed is not reopened by a job.
TEST(PrinterLink, JobAfterThePrinterEndedTheIdleConnection)
{
    // The ways the idle connection ends before the next job is sent.
    enum class After
    {
        PrinterListensAgain,
        PrinterGone,
        UserClosed,
    };
    const struct
    {
        const char* why;
        After after;
        JobOutcome::Result result;
        int connections;  // the printer accepted this many in all; below 0 not counted
        int reconnecting; // reconnecting() said this many times
    } cases[] = {
        {"the printer takes the new connection: one send delivers the job",
         After::PrinterListensAgain, JobOutcome::Result::Delivered, 2, 1},
        {"the printer is gone: the job is not sent and the outcome says so", After::PrinterGone,
         JobOutcome::Result::NotConnected, 1, 1},
        // The press starts a new attempt, which the printer may take at any time.
        {"closed on this side: nothing waits, as before", After::UserClosed,
         JobOutcome::Result::NotConnected, -1, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << cases[i].why);
        LoopbackPrinter printer;
        PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
        link.openTcp(QString());
        ASSERT_TRUE(waitUntilConnected(link));
        ASSERT_TRUE(QTest::qWaitFor([&] { return printer.connections() == 1; }, kTimeoutMs));
        if (cases[i].after == After::UserClosed) {
            link.flushAndClose();
        } else {
            // Stopping the listener before hanging up leaves the link's reconnect attempt with
            // nothing to reach.
            if (cases[i].after == After::PrinterGone)
                printer.stopListening();
            printer.hangUp();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !link.isConnected(); }, kTimeoutMs));
            // A hang-up by the printer is recorded as kConnectionLost.
            EXPECT_EQ(link.lastErrorCode(), kConnectionLost);
        }

        std::vector<JobOutcome> outcomes;
        int reconnecting = 0;
        QObject::connect(&link, &PrintRoute::finished,
                         [&](const JobOutcome& outcome) { outcomes.push_back(outcome); });
        // Counts how many times the link starts connecting again for a waiting job.
        QObject::connect(&link, &PrinterLink::reconnecting, [&] { ++reconnecting; });
        const model::PrintJob job = ticketJob(2, graphicBytes(5000));
        link.send(job);
        EXPECT_EQ(link.isSending(), cases[i].reconnecting > 0)
            << "a job waiting for the connection counts as going out";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !outcomes.empty(); }, kTimeoutMs));

        EXPECT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].result, cases[i].result);
        EXPECT_EQ(reconnecting, cases[i].reconnecting);
        // A negative count means the row does not check connections.
        if (cases[i].connections >= 0) {
            EXPECT_EQ(printer.connections(), cases[i].connections);
        }
        if (cases[i].result == JobOutcome::Result::Delivered) {
            EXPECT_TRUE(printer.received() == bytesOf(job));
        } else {
            EXPECT_EQ(outcomes[0].message, QStringLiteral("can't connect to ethernet"));
            // totalReceived is 0, so not one byte of the job reached the printer on any
            // connection.
            EXPECT_EQ(printer.totalReceived(), 0);
        }
        EXPECT_FALSE(link.isSending());
    }
}

// Connect IP while a job waits for the connection stops the job, and the outcome says that
// none of it reached the printer.
TEST(PrinterLink, ConnectIpStopsAJobWaitingForTheConnection)
{
    LoopbackPrinter printer;
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
    link.openTcp(QString());
    ASSERT_TRUE(waitUntilConnected(link));
    // The printer ends the idle connection, so the job sent next waits for a new one.
    printer.hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.isConnected(); }, kTimeoutMs));

    std::vector<JobOutcome> outcomes;
    QObject::connect(&link, &PrintRoute::finished,
                     [&](const JobOutcome& outcome) { outcomes.push_back(outcome); });
    link.send(ticketJob(1, graphicBytes(100)));
    // Closing stops the waiting job before flushAndClose returns, with bytes_sent 0.
    link.flushAndClose();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].result, JobOutcome::Result::Cut);
    EXPECT_EQ(outcomes[0].bytes_sent, 0);
    EXPECT_TRUE(outcomes[0].message.startsWith(
        QStringLiteral("The job was stopped on purpose and the printer gets nothing more of "
                       "it: none of its")))
        << outcomes[0].message.toStdString();
    EXPECT_FALSE(link.isSending());
}

TEST(PrinterLink, ReconnectUsesTheAddressTheSocketHolds)
{
    LoopbackPrinter printer;
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
    link.openTcp(QString());
    ASSERT_TRUE(waitUntilConnected(link));
    // Closed after connecting, so reconnect has to open the connection again.
    link.flushAndClose();

    // The print button does not read the address field or the fallback again.
    link.setFallbackAddress(QStringLiteral("127.0.0.3"));
    link.reconnect();
    // The second call finds the first attempt under way, so the printer counts 2 connections in
    // all, not 3.
    link.reconnect(); // an attempt under way is left alone
    ASSERT_TRUE(waitUntilConnected(link));
    EXPECT_EQ(link.remoteAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer.connections() == 2; }, kTimeoutMs));
}

} // namespace
} // namespace ombrel::printer
