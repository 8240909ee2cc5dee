/*
 * Runs the simulator's TicketServer on a loopback port chosen by the system, on the test's own
 * thread, so the server only makes progress while the test waits in QTest::qWait or qWaitFor. One
 * test sends the demonstration job through the editor's PrinterLink and checks the written PNG and
 * its code. Others check that connections are served one after another and that silent or
 * trickling clients are ended after the idle time only while another client is waiting. The last
 * two check TicketFiles numbering and that a ticket's PNG is small and holds every dot.
 */
#include "decoded_codes.h"
#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"
#include "printer/printer_link.h"
#include "simulator/ticket_files.h"
#include "simulator/ticket_printer.h"
#include "simulator/ticket_server.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace ombrel::simulator {
namespace {

// Waits return as soon as their condition holds, so this bound only matters when a test fails.
constexpr int kTimeoutMs = 30000;

// The editor's printer link sends the demonstration job to the simulator on a loopback
// port of the test's own, as the print button does.
TEST(RoundTrip, ThePrinterLinkSendsTheDemonstrationJobAndOneTicketIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TicketFiles files{QDir(dir.path())};
    QString error;
    ASSERT_TRUE(files.prepare(error)) << error.toStdString();
    std::vector<RenderedTicket> tickets;
    TicketServer server(PrinterSettings{}, [&](RenderedTicket&& ticket) {
        ASSERT_TRUE(files.write(ticket, error)) << error.toStdString();
        tickets.push_back(std::move(ticket));
    });
    // Port 0 lets the system choose a free port, and server.port() reports it to the clients.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0, error)) << error.toStdString();
    // connectionEnded is recorded so the test can wait for the link's connection to close and read
    // the byte count it reports as argument 1.
    QSignalSpy ended(&server, &TicketServer::connectionEnded);

    printer::PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, server.port());
    link.openTcp(QStringLiteral("127.0.0.1"));
    // openTcp connects asynchronously, so nothing is sent until the link reports it is connected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.isConnected(); }, kTimeoutMs));
    const model::PrintJob job =
        generator::runGenerationPass(model::demonstrationTicketLayout()).print_info;
    link.send(job);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tickets.empty(); }, kTimeoutMs));
    // The ticket is already written here, and closing the link lets the server end the connection
    // and emit connectionEnded.
    link.flushAndClose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, kTimeoutMs));

    ASSERT_EQ(tickets.size(), 1u);
    // The byte count reported when the connection ends must equal the job's size, so the server
    // received every byte sent.
    EXPECT_EQ(ended.first().at(1).toLongLong(), static_cast<qint64>(job.size()));
    // In an empty folder the first ticket is numbered 1.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.png"}), QStringList{"ticket-000001.png"});
    const QImage written(QDir(dir.path()).filePath("ticket-000001.png"));
    EXPECT_EQ(written.size(), QSize(1218, 660));
    const std::vector<testing::DecodedCode> codes = testing::decodeCodes(written, written.rect());
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].text, "12345678");
}

// A second sender waits until the first connection has ended; its tickets follow.
TEST(RoundTrip, ConnectionsAreServedOneAfterAnother)
{
    // The server's callback keeps only the text of the first code found on each ticket, or "" if
    // none.
    std::vector<std::string> texts;
    TicketServer server(PrinterSettings{}, [&](RenderedTicket&& ticket) {
        const auto codes = testing::decodeCodes(ticket.image, ticket.image.rect());
        texts.push_back(codes.empty() ? "" : codes[0].text);
    });
    QString error;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0, error)) << error.toStdString();
    QTcpSocket first;
    QTcpSocket second;
    first.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(first.waitForConnected(kTimeoutMs));
    second.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(second.waitForConnected(kTimeoutMs));
    second.write("<RC100,100><X2><oP10>^second^<p>");
    // The second client writes first, but the first connection is served first. Its second ticket
    // has no <p>, so after the wait only "first" is printed.
    first.write("<RC100,100><X2><oP10>^first^<p><RC100,100><X2><oP10>^unfinished^");
    second.flush();
    first.flush();
    QTest::qWait(200);
    EXPECT_EQ(texts, std::vector<std::string>{"first"});
    first.disconnectFromHost();
    second.disconnectFromHost();
    // Once the first connection ends, its unfinished ticket is printed, and only then is the
    // second connection's job served.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connectionsServed() == 2; }, kTimeoutMs));
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "unfinished", "second"}));
}

// Clients that connect and say nothing, one or two hundred of them, do not keep an honest
// client's job from printing: it is served once the silent connection being served has been
// idle for the idle time, and the printer says that it ended it.
TEST(RoundTrip, SilentClientsDoNotHoldThePrinterFromAnHonestOne)
{
    for (const int silent_count : {1, 200}) {
        SCOPED_TRACE(silent_count);
        std::vector<std::string> texts;
        TicketServer server(PrinterSettings{}, [&](RenderedTicket&& ticket) {
            const auto codes = testing::decodeCodes(ticket.image, ticket.image.rect());
            texts.push_back(codes.empty() ? "" : codes[0].text);
        });
        // 300 ms is the time a connection being served may go without finishing while another
        // waits.
        server.setIdleTime(300);
        QSignalSpy warnings(&server, &TicketServer::warning);
        QString error;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0, error)) << error.toStdString();
        std::vector<std::unique_ptr<QTcpSocket>> silent;
        int connected = 0;
        for (int i = 0; i < silent_count; ++i) {
            silent.push_back(std::make_unique<QTcpSocket>());
            // Each silent client's connection is counted here, so the wait below knows when all of
            // them are connected.
            QObject::connect(silent.back().get(), &QTcpSocket::connected, [&] { ++connected; });
            silent.back()->connectToHost(QHostAddress::LocalHost, server.port());
        }
        // The server runs on this thread: the connections are taken while the test waits.
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected == silent_count; }, kTimeoutMs));
        QTcpSocket honest;
        honest.connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return honest.state() == QAbstractSocket::ConnectedState; }, kTimeoutMs));
        honest.write("<RC100,100><X2><oP10>^honest^<p>");
        honest.disconnectFromHost();
        // With 200 silent clients queued first, ending each after 300 ms would take 60 s, beyond
        // kTimeoutMs. The wait passes only if the honest job does not sit out every silent
        // connection in turn.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !texts.empty(); }, kTimeoutMs));
        EXPECT_EQ(texts, std::vector<std::string>{"honest"});
        ASSERT_GE(warnings.count(), 1);
        // The first warning names the connection that was ended after sending nothing within the
        // idle time.
        EXPECT_TRUE(warnings.first().at(0).toString().contains("sent 0 bytes in 300 ms"))
            << warnings.first().at(0).toString().toStdString();
        // The first silent client is the one being served when the honest client arrives, and the
        // server closes it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return silent.front()->state() == QAbstractSocket::UnconnectedState; },
            kTimeoutMs))
            << "the connection it ended";
    }
}

// A client that trickles a byte at a time holds the printer no more than a silent one.
TEST(RoundTrip, ATricklingClientDoesNotHoldThePrinterFromAnHonestOne)
{
    std::vector<std::string> texts;
    TicketServer server(PrinterSettings{}, [&](RenderedTicket&& ticket) {
        const auto codes = testing::decodeCodes(ticket.image, ticket.image.rect());
        texts.push_back(codes.empty() ? "" : codes[0].text);
    });
    server.setIdleTime(300);
    QSignalSpy warnings(&server, &TicketServer::warning);
    QString error;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0, error)) << error.toStdString();
    QTcpSocket trickling;
    trickling.connectToHost(QHostAddress::LocalHost, server.port());
    // The drip writes a space every 20 ms, well within the 300 ms idle time, so the trickling
    // client is never silent for a whole idle time.
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        if (trickling.state() == QAbstractSocket::ConnectedState)
            trickling.write(" ");
    });
    drip.start(20);
    QTcpSocket honest;
    honest.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return honest.state() == QAbstractSocket::ConnectedState; },
                                kTimeoutMs));
    honest.write("<RC100,100><X2><oP10>^honest^<p>");
    honest.disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !texts.empty(); }, kTimeoutMs));
    EXPECT_EQ(texts, std::vector<std::string>{"honest"});
    // Exactly one warning, ending the trickling client. Its text says it sent some bytes in 300 ms
    // while another client was waiting, so steady bytes without a finished ticket do not keep the
    // printer.
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.first().at(0).toString().contains(" bytes in 300 ms while another"));
}

// Alone, a connection may stay silent as long as it likes: the editor's link keeps its
// connection open between jobs.
TEST(RoundTrip, AConnectionAloneIsNeverEndedForSilence)
{
    std::vector<std::string> texts;
    TicketServer server(PrinterSettings{}, [&](RenderedTicket&& ticket) {
        const auto codes = testing::decodeCodes(ticket.image, ticket.image.rect());
        texts.push_back(codes.empty() ? "" : codes[0].text);
    });
    // The 300 ms of silence below is six idle times of 50 ms.
    server.setIdleTime(50);
    QSignalSpy warnings(&server, &TicketServer::warning);
    QString error;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0, error)) << error.toStdString();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(client.waitForConnected(kTimeoutMs));
    // Silent for several idle times, then the job.
    QTest::qWait(300);
    client.write("<RC100,100><X2><oP10>^later^<p>");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !texts.empty(); }, kTimeoutMs));
    EXPECT_EQ(texts, std::vector<std::string>{"later"});
    EXPECT_EQ(warnings.count(), 0);
    // With no other client waiting, the silent connection gets no warning and stays open after its
    // job.
    EXPECT_EQ(client.state(), QAbstractSocket::ConnectedState);
}

TEST(TicketFiles, NumbersGoOnFromTheHighestTicketAlreadyInTheFolder)
{
    QTemporaryDir dir;
    // Two empty files numbered 41 and 7, created out of order, leave the next number at 42: one
    // past the highest, not past the count or the last one made.
    QFile(QDir(dir.path()).filePath("ticket-000041.png")).open(QIODevice::WriteOnly);
    QFile(QDir(dir.path()).filePath("ticket-000007.png")).open(QIODevice::WriteOnly);
    TicketFiles files{QDir(dir.path())};
    QString error;
    ASSERT_TRUE(files.prepare(error));
    RenderedTicket ticket;
    ticket.image = QImage(10, 10, QImage::Format_RGB32);
    ticket.image.fill(Qt::white);
    const std::optional<QString> path = files.write(ticket, error);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->endsWith("ticket-000042.png")) << path->toStdString();
    // ticketLine gives the path, the image size as width x height, and the warning count.
    EXPECT_EQ(ticketLine(*path, ticket), *path + " 10x10 0 warnings");
}

// A ticket's PNG is compressed (it was once stored whole, some 100 KB a ticket) and holds
// every dot of the ticket, black on white.
TEST(TicketFiles, APngIsCompressedAndHoldsEveryDot)
{
    // Both resolutions are checked, with a size bound of 10000 bytes at 200 dpi and 20000 bytes at
    // 300 dpi.
    for (const int dpi : {200, 300}) {
        PrinterSettings settings;
        settings.dpi = dpi;
        const std::vector<RenderedTicket> tickets =
            printJob(generator::runGenerationPass(model::demonstrationTicketLayout(), {})
                         .print_info.flatten(),
                     settings);
        ASSERT_EQ(tickets.size(), 1u) << dpi;
        const std::string png = ticketPng(tickets[0]);
        EXPECT_LT(png.size(), dpi == 200 ? 10000u : 20000u) << dpi;
        const QImage read = QImage::fromData(QByteArray::fromStdString(png), "PNG");
        // The PNG must match the ticket thresholded to one bit per dot, compared in RGB32 so that
        // format differences do not count.
        const QImage dots =
            tickets[0].image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
                  dots.convertToFormat(QImage::Format_RGB32))
            << dpi;
    }
}

} // namespace
} // namespace ombrel::simulator
