// ombrel-cli send against printers of the test's own on 127.0.0.1: one that takes the job,
// one that refuses the connection, one that hangs up during the job, one that stops reading.
// A cut job is never a success.

#include "cli_process.h"

#include "files/graphic_data.h"
#include "loopback_printer.h"
#include "model/demonstration_ticket.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ombrel;
using cli::test::runCli;
using printer::test_support::closedLoopbackPort;
using printer::test_support::LoopbackPrinter;

// A layout whose job runs to tens of megabytes: a large graphic in every copy, more than the
// system's buffers between the program and the printer hold.
model::TicketLayout largeLayout()
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.rows[12].font = "BMP";
    layout.graphics[12] =
        files::makeGraphicData(files::GraphicFormat::Bmp, std::string(8 << 20, '\x5A'));
    return layout;
}

struct SendCase
{
    const char* name;
    std::optional<LoopbackPrinter::Behaviour> printer; // none: nothing listens
    bool large = false;
    QStringList options; // for job and send alike
    int exit_code = 0;
    const char* error = ""; // what standard error holds
    bool whole = false;     // the printer got the whole job
};

LoopbackPrinter::Behaviour hangsUpAfter(qint64 bytes)
{
    LoopbackPrinter::Behaviour b;
    b.hang_up_after = bytes;
    return b;
}

LoopbackPrinter::Behaviour stopsReadingAfter(qint64 bytes)
{
    LoopbackPrinter::Behaviour b;
    b.pause_after = bytes;
    b.pause_ms = -1;
    return b;
}

LoopbackPrinter::Behaviour chatty()
{
    LoopbackPrinter::Behaviour b;
    b.greeting = QByteArray(4096, '\x06');
    b.reply = "OK";
    return b;
}

TEST(CliSend, ThePrinterGetsTheJobOrTheRunFailsWithTheWindowsWords)
{
    const SendCase cases[] = {
        {"a printer that takes the job",
         LoopbackPrinter::Behaviour(),
         false,
         {"--copies", "3"},
         0,
         "",
         true},
        {"a printer that talks back while it takes a large job",
         chatty(),
         true,
         {"--copies", "4"},
         0,
         "",
         true},
        {"nothing listens: the connection is refused",
         std::nullopt,
         false,
         {},
         4,
         "Socket Connection Failure",
         false},
        {"the printer hangs up part-way",
         hangsUpAfter(1 << 20),
         true,
         {"--copies", "4"},
         5,
         "The connection to the printer ended during the job: at most ",
         false},
        {"the printer stops reading for longer than --timeout",
         stopsReadingAfter(1 << 20),
         true,
         {"--copies", "4"},
         5,
         "The printer took nothing for 1 second, so the job was stopped: at most ",
         false},
    };
    cli::test::Scratch scratch;
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString layout = scratch.writeLayout(
            "layout.txt", c.large ? largeLayout() : model::demonstrationTicketLayout());
        const QByteArray job = runCli(QStringList{"job", layout} + c.options).out;
        ASSERT_FALSE(job.isEmpty());

        std::optional<LoopbackPrinter> printer;
        if (c.printer)
            printer.emplace(*c.printer);
        const quint16 port = printer ? printer->port() : closedLoopbackPort();
        const QString address = QStringLiteral("127.0.0.1:%1").arg(port);
        const auto run =
            runCli(QStringList{"send", layout, "--printer", address, "--timeout", "1"} + c.options);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
        if (c.exit_code != 0) {
            EXPECT_TRUE(run.err.startsWith("ombrel-cli send: " + address.toUtf8() + ": "))
                << run.err.toStdString();
        }
        if (c.whole) {
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return printer->received().size() >= job.size(); }, 10000));
            EXPECT_TRUE(printer->received() == job);
        } else if (printer) {
            EXPECT_LT(printer->received().size(), job.size());
        }
    }
}

// The end of a connection races with the program's last look at what the printer
// acknowledged: whichever comes first, a job the printer did not take whole never exits 0.
TEST(CliSend, APrinterThatHangsUpBeforeTheEndIsNeverASuccess)
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.rows[12].font = "BMP";
    layout.graphics[12] =
        files::makeGraphicData(files::GraphicFormat::Bmp, std::string(2200 << 10, '\x5A'));
    LoopbackPrinter::Behaviour atOnce;
    atOnce.hang_up_at_once = true;
    const struct
    {
        const char* name;
        LoopbackPrinter::Behaviour printer;
    } cases[] = {
        {"closes without reading", atOnce},
        {"closes after 128 KiB", hangsUpAfter(128 << 10)},
    };
    constexpr int kRuns = 20;
    cli::test::Scratch scratch;
    const QString file = scratch.writeLayout("layout.txt", layout);
    for (const auto& c : cases) {
        LoopbackPrinter printer(c.printer);
        const QString address = QStringLiteral("127.0.0.1:%1").arg(printer.port());
        for (int i = 0; i < kRuns; ++i) {
            SCOPED_TRACE(QStringLiteral("%1, run %2").arg(c.name).arg(i).toStdString());
            const auto run = runCli({"send", file, "--printer", address, "--timeout", "5"});
            ASSERT_TRUE(run.finished);
            // 5: the job was cut; 4 when the printer hung up before the job began.
            EXPECT_TRUE(run.exit_code == 5 || run.exit_code == 4)
                << run.exit_code << " " << run.err.toStdString();
            EXPECT_FALSE(run.err.isEmpty());
        }
    }
}

TEST(CliSend, AMergedRunGoesOutRecordByRecordOnOneConnection)
{
    cli::test::Scratch scratch;
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.rows[0].msg = "${name}";
    layout.rows[1].msg = "No. 100~";
    const QString file = scratch.writeLayout("layout.txt", layout);
    const QString data = scratch.write("data.csv", QByteArray("name\nAda\nBrian\nChen\n"));
    const QStringList options{"--data", data, "--copies", "2"};
    const QByteArray job = runCli(QStringList{"job", file} + options).out;
    ASSERT_TRUE(job.contains("Chen"));

    LoopbackPrinter printer;
    const auto run = runCli(
        QStringList{"send", file, "--printer", QStringLiteral("127.0.0.1:%1").arg(printer.port())} +
        options);
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer.received().size() >= job.size(); }, 10000));
    EXPECT_TRUE(printer.received() == job);
    EXPECT_EQ(printer.connections(), 1);
}

} // namespace
