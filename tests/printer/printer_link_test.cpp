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
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return model::SharedBytes(std::move(bytes));
}

// A job shaped like the generator's: per copy a text field, a graphic download, "<p>".
model::PrintJob ticketJob(int copies, const model::SharedBytes& graphic)
{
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
    const std::string all = job.flatten();
    return QByteArray(all.data(), static_cast<qsizetype>(all.size()));
}

bool waitUntilConnected(PrinterLink& link)
{
    return QTest::qWaitFor([&] { return link.isConnected(); }, kTimeoutMs);
}

bool waitUntilReceived(const LoopbackPrinter& printer, qsizetype size)
{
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
    EXPECT_EQ(link.remoteAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(link.isConnected());

    ASSERT_TRUE(waitUntilConnected(link));
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer.connections() == 1; }, kTimeoutMs));
    EXPECT_EQ(link.lastErrorCode(), 0);
    EXPECT_EQ(link.lastErrorMessage(), QStringLiteral("No error occurred."));
}

TEST(PrinterLink, OpenTcpFallsBackToTheFixedAddressWhenTheFieldIsEmpty)
{
    LoopbackPrinter printer;
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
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
    QSignalSpy written(&link, &PrinterLink::jobWritten);
    std::vector<JobOutcome> outcomes;
    QObject::connect(&link, &PrintRoute::finished,
                     [&](const JobOutcome& outcome) { outcomes.push_back(outcome); });

    const model::SharedBytes graphic = graphicBytes(70000);
    const model::PrintJob three_copies = ticketJob(3, graphic);
    const model::PrintJob one_copy = ticketJob(1, graphic);
    link.send(three_copies);
    link.send(one_copy);
    link.send(model::PrintJob()); // an empty job writes nothing

    const QByteArray expected = bytesOf(three_copies) + bytesOf(one_copy);
    ASSERT_TRUE(waitUntilReceived(printer, expected.size()));
    EXPECT_TRUE(printer.received() == expected);
    EXPECT_EQ(written.count(), 2);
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
}

TEST(PrinterLink, LargeJobStreamsWhileTheEventLoopRuns)
{
    LoopbackPrinter printer;
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
    link.openTcp(QString());
    ASSERT_TRUE(waitUntilConnected(link));

    qint64 most_queued = 0;
    QObject::connect(&link.socket(), &QTcpSocket::bytesWritten,
                     [&] { most_queued = std::max(most_queued, link.socket().bytesToWrite()); });
    bool timer_ran_early = false;
    const model::PrintJob job = ticketJob(6, graphicBytes(8 << 20));
    QTimer::singleShot(0, [&] { timer_ran_early = link.isSending(); });

    link.send(job);
    EXPECT_TRUE(link.isSending()) << "send must return before the job is out";

    const QByteArray expected = bytesOf(job);
    ASSERT_TRUE(waitUntilReceived(printer, expected.size()));
    EXPECT_TRUE(printer.received() == expected);
    EXPECT_TRUE(timer_ran_early) << "the event loop must run while the job goes out";
    EXPECT_LE(most_queued, PrintJobWriter::kQueuedBytes);
    EXPECT_FALSE(link.isSending());
}

TEST(PrinterLink, BytesThePrinterSendsBackAreDiscarded)
{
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
    QTest::qWait(0);
    EXPECT_EQ(link.socket().bytesAvailable(), 0);
    EXPECT_GT(data.count(), 0);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_TRUE(link.isConnected());
}

TEST(PrinterLink, HangUpMidJobStopsTheSendAndTheNextConnectionWorks)
{
    LoopbackPrinter::Behaviour hang_up;
    hang_up.hang_up_after = 2 << 20;
    LoopbackPrinter printer(hang_up);
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
    link.openTcp(QString());
    ASSERT_TRUE(waitUntilConnected(link));

    QSignalSpy stopped(&link, &PrinterLink::jobStopped);
    QSignalSpy errors(&link, &PrinterLink::errorOccurred);
    bool connected_when_told = true;
    QObject::connect(&link, &PrinterLink::errorOccurred,
                     [&] { connected_when_told = link.isConnected(); });

    link.send(ticketJob(8, graphicBytes(8 << 20)));
    ASSERT_TRUE(errors.wait(kTimeoutMs));
    EXPECT_EQ(errors.first().first().toInt(), kConnectionLost);
    EXPECT_EQ(link.lastErrorCode(), kConnectionLost);
    EXPECT_FALSE(connected_when_told) << "the window repaints on the error and must see red";
    EXPECT_TRUE(QTest::qWaitFor([&] { return stopped.count() == 1; }, kTimeoutMs));
    EXPECT_GT(stopped.first().first().toLongLong(), 0);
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

TEST(PrinterLink, RefusedConnectionLeavesTheConnectionFailureText)
{
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, closedLoopbackPort());
    QSignalSpy errors(&link, &PrinterLink::errorOccurred);
    bool connected_when_told = true;
    QObject::connect(&link, &PrinterLink::errorOccurred,
                     [&] { connected_when_told = link.isConnected(); });

    EXPECT_EQ(link.openTcp(QString()), model::kLinkDownColour);
    ASSERT_TRUE(errors.wait(kTimeoutMs));
    EXPECT_EQ(errors.first().first().toInt(), kConnectionFailure);
    EXPECT_EQ(link.lastErrorMessage(), QStringLiteral("Socket Connection Failure"));
    EXPECT_FALSE(connected_when_told);
    EXPECT_EQ(link.remoteAddress(), QStringLiteral("127.0.0.1"));

    // Not connected: nothing is queued, the outcome says so at once.
    QSignalSpy finished(&link, &PrintRoute::finished);
    link.send(ticketJob(1, graphicBytes(10)));
    EXPECT_FALSE(link.isSending());
    ASSERT_EQ(finished.count(), 1);
    const auto outcome = finished.first().first().value<JobOutcome>();
    EXPECT_EQ(outcome.result, JobOutcome::Result::NotConnected);
    EXPECT_EQ(outcome.message, QStringLiteral("can't connect to ethernet"));
}

TEST(PrinterLink, CloseDuringAJobLeavesTheSocketReadyForTheNextAttempt)
{
    LoopbackPrinter printer;
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
    link.openTcp(QString());
    ASSERT_TRUE(waitUntilConnected(link));
    QSignalSpy stopped(&link, &PrinterLink::jobStopped);

    link.send(ticketJob(8, graphicBytes(8 << 20)));
    link.flushAndClose();
    EXPECT_EQ(link.socket().state(), QAbstractSocket::UnconnectedState);
    EXPECT_FALSE(link.isConnected());
    EXPECT_EQ(stopped.count(), 1);

    link.openTcp(QString());
    ASSERT_TRUE(waitUntilConnected(link));
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer.connections() == 2; }, kTimeoutMs));
}

TEST(PrinterLink, ReconnectUsesTheAddressTheSocketHolds)
{
    LoopbackPrinter printer;
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
    link.openTcp(QString());
    ASSERT_TRUE(waitUntilConnected(link));
    link.flushAndClose();

    // The print button does not read the address field or the fallback again.
    link.setFallbackAddress(QStringLiteral("127.0.0.3"));
    link.reconnect();
    link.reconnect(); // an attempt under way is left alone
    ASSERT_TRUE(waitUntilConnected(link));
    EXPECT_EQ(link.remoteAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer.connections() == 2; }, kTimeoutMs));
}

} // namespace
} // namespace ombrel::printer
