// ombrel-cli send: sends the print job of a saved layout to a network printer through the
// window's printer link, and waits until the printer has taken all of it.

#include "commands.h"
#include "layout_input.h"
#include "printer_address.h"
#include "send_session.h"
#include "ticket_run.h"

#include "printer/printer_link.h"
#include "printer/printer_port.h"

#include <QCommandLineOption>
#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <variant>

namespace ombrel::cli {

namespace {

constexpr double kDefaultTimeoutSeconds = 30;
constexpr double kLongestTimeoutSeconds = 24 * 60 * 60;

// Where the job goes. The network printer is the one destination so far; another route (a
// print queue) becomes another alternative, with its option beside --printer.
using Destination = std::variant<PrinterAddress>;

struct SendOptions
{
    Destination destination;
    int timeout_ms = 0;
};

constexpr const char* kSendDetails =
    "The job goes to TCP port 9100 of the printer unless ADDRESS:PORT says otherwise (an IPv6\n"
    "address with a port in brackets: [::1]:9100). It goes through the window's printer link:\n"
    "the run succeeds only when the printer's end has acknowledged the last byte of the job.\n"
    "A printer that refuses the connection, cannot be found or does not answer within the\n"
    "timeout gets nothing (exit status 4); one that hangs up during the job, or takes nothing\n"
    "for as long as the timeout, leaves the job cut (exit status 5). The error says, in the\n"
    "window's words, what happened and how far the job got.\n";

int timeoutValue(const CommandLine& commandLine, const QCommandLineOption& option)
{
    if (!commandLine.isSet(option))
        return static_cast<int>(kDefaultTimeoutSeconds * 1000);
    bool ok = false;
    const QString text = commandLine.value(option);
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > kLongestTimeoutSeconds)
        throw commandLine.usageError(
            QStringLiteral("--timeout takes seconds above 0 and up to %1, not \"%2\"")
                .arg(kLongestTimeoutSeconds)
                .arg(text));
    return std::max(1, static_cast<int>(std::lround(seconds * 1000)));
}

// Opens the link and waits for the connection, up to the timeout.
std::optional<CliError> connectPrinter(printer::PrinterLink& link, const PrinterAddress& printer,
                                       int timeout_ms)
{
    QEventLoop loop;
    std::optional<CliError> failure;
    QObject::connect(&link, &printer::PrinterLink::connected, &loop, &QEventLoop::quit);
    QObject::connect(&link, &printer::PrinterLink::errorOccurred, &loop, [&] {
        failure = CliError{kNoPrinter, printer.text() + ": " + link.lastErrorMessage()};
        loop.quit();
    });
    QTimer::singleShot(timeout_ms, &loop, [&] {
        failure = CliError{kNoPrinter, QStringLiteral("%1: no connection to the printer within "
                                                      "%2 seconds; nothing was sent")
                                           .arg(printer.text())
                                           .arg(timeout_ms / 1000.0)};
        loop.quit();
    });
    link.openTcp(printer.host);
    if (!link.isConnected())
        loop.exec();
    if (!failure && !link.isConnected())
        failure = CliError{kNoPrinter, printer.text() + ": " + link.lastErrorMessage()};
    return failure;
}

std::optional<CliError> sendToPrinter(const PrinterAddress& printer, int timeout_ms, TicketRun& run)
{
    printer::PrinterLink link(printer.host, nullptr, printer.port);
    link.setStallTime(timeout_ms);
    if (std::optional<CliError> failure = connectPrinter(link, printer, timeout_ms))
        return failure;
    SendSession session(
        link, [&link] { link.stopSending(printer::PrintJobWriter::Ending::Stalled); }, run,
        printer.text());
    std::optional<CliError> failure = session.send();
    link.flushAndClose();
    return failure;
}

} // namespace

int runSendCommand(const QStringList& arguments)
{
    CommandLine commandLine(
        "send", "LAYOUT",
        "Sends the print job of a saved layout to a network ticket printer, the same bytes as\n"
        "\"ombrel-cli job\", and waits until the printer has taken all of them.",
        QStringLiteral("%1\n%2\n%3").arg(kSendDetails, TicketOptionSet::kMergeHelp, kExitCodeHelp));
    commandLine.addArgument("LAYOUT", "A layout file as the window saves it, or - for standard "
                                      "input.");
    const QCommandLineOption printerOption(
        "printer", "The printer's address, with its port when it is not 9100.", "ADDRESS[:PORT]");
    const QCommandLineOption timeoutOption(
        "timeout",
        "Gives up when the printer has not answered, or has taken nothing, for this many "
        "seconds (default 30).",
        "SECONDS");
    commandLine.addOption(printerOption);
    commandLine.addOption(timeoutOption);
    const TicketOptionSet ticketOptions(commandLine);
    if (const std::optional<int> done = commandLine.parse(arguments, 1))
        return *done;

    try {
        SendOptions send;
        if (!commandLine.isSet(printerOption))
            throw commandLine.usageError(QStringLiteral("--printer ADDRESS[:PORT] is missing"));
        const QString address = commandLine.value(printerOption);
        const std::optional<PrinterAddress> printer =
            parsePrinterAddress(address, printer::kPrinterPort);
        if (!printer)
            throw commandLine.usageError(
                QStringLiteral("--printer takes ADDRESS or ADDRESS:PORT with a port from 1 to "
                               "65535, not \"%1\"")
                    .arg(address));
        send.destination = *printer;
        send.timeout_ms = timeoutValue(commandLine, timeoutOption);
        const TicketOptions options = ticketOptions.read();

        const model::TicketLayout layout = readLayout(commandLine.positional()[0]);
        TicketRun run(layout, options);
        int argc = 1;
        char name[] = "ombrel-cli";
        char* argv[] = {name, nullptr};
        keepToolkitQuiet();
        const QCoreApplication eventLoop(argc, argv);
        const std::optional<CliError> failure = std::visit(
            [&](const PrinterAddress& to) { return sendToPrinter(to, send.timeout_ms, run); },
            send.destination);
        if (failure)
            throw *failure;
        return kSuccess;
    } catch (const CliError& error) {
        return commandLine.report(error);
    }
}

} // namespace ombrel::cli
