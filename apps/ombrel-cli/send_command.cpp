// ombrel-cli send: sends the print job of a saved layout to a network printer through the
// window's printer link, and waits until the printer has taken all of it; or hands it to a
// CUPS print queue, through the window's print-queue route.

#include "commands.h"
#include "kept_serial.h"
#include "layout_input.h"
#include "progress_line.h"
#include "send_session.h"
#include "shared_serial.h"
#include "ticket_run.h"

#include "printer/print_queue_client.h"
#include "printer/printer_address.h"
#include "printer/printer_link.h"
#include "printer/printer_port.h"

#include <QCommandLineOption>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <variant>

namespace ombrel::cli {

namespace {

// Joins several lambdas into one visitor, so that std::visit over Destination picks the lambda by
// the alternative's type.
template <typename... F> struct Overloaded : F...
{
    using F::operator()...;
};
// Lets Overloaded{...} take its lambda types from the arguments.
template <typename... F> Overloaded(F...) -> Overloaded<F...>;

constexpr double kDefaultTimeoutSeconds = 30;
// The upper bound for --timeout: one day, 86400 seconds.
constexpr double kLongestTimeoutSeconds = 24 * 60 * 60;

// Where the job goes: a network printer, or a print queue.
using Destination = std::variant<printer::PrinterAddress, printer::PrintQueueSettings>;

// timeout_ms comes from timeoutValue and serves the connection, the stall time and the queue's
// limits alike.
struct SendOptions
{
    Destination destination;
    int timeout_ms = 0;
};

constexpr const char* kQueueDetails =
    "With --queue the job goes to a CUPS print queue instead, as a raw document with the job's\n"
    "bytes unchanged, titled after the layout file. The queue may be a printer's or a pool's (a\n"
    "CUPS class), which hands each job to the next of its printers that is free; a name the\n"
    "server does not know is said with the queues it has, pools marked as such. --server names\n"
    "the print server (by default the user's own: CUPS_SERVER, client.conf, or this machine's).\n"
    "Every job the queue takes is said on standard output with its number. Without --wait the\n"
    "run ends once the queue has the jobs, held ones included (said on standard error); with\n"
    "--wait it ends when CUPS reports each job completed, and fails (exit status 7) for a job\n"
    "held, aborted or cancelled, or one that CUPS has not reported done within --timeout\n"
    "seconds: it is left in the queue, and the error says what the queue last said of it and\n"
    "its printer. On a terminal, what the queue says shows while the run waits. A queue that\n"
    "refuses the job, or a server that cannot be reached, gets nothing (exit status 4). A data\n"
    "merge goes to the queue as one job of all its tickets, titled with the layout and the\n"
    "record count (\"guests.txt (4 records)\"), so that the queue holds, cancels and counts the\n"
    "run as one; --job-per-record makes one job of each record's tickets instead.\n";

constexpr const char* kSendDetails =
    "The job goes to TCP port 9100 of the printer unless ADDRESS:PORT says otherwise (an IPv6\n"
    "address with a port in brackets: [::1]:9100). It goes through the window's printer link:\n"
    "the run succeeds only when the printer's end has acknowledged the last byte of the job.\n"
    "A printer that refuses the connection, cannot be found or does not answer within the\n"
    "timeout gets nothing (exit status 4); one that hangs up during the job, or takes nothing\n"
    "for as long as the timeout, leaves the job cut (exit status 5). The error says, in the\n"
    "window's words, what happened and how far the job got.\n";

// Without --timeout, the result is 30000 ms. Otherwise the text is read as seconds in a double,
// and non-numbers, NaN, infinities, values of 0 or below and values over 86400 are usage errors.
// The rest is rounded to milliseconds, so 2.5 gives 2500, and 0.0001, which rounds to 0, is raised
// to 1 ms. The largest value, 86400000, fits in an int.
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
std::optional<CliError> connectPrinter(printer::PrinterLink& link,
                                       const printer::PrinterAddress& printer, int timeout_ms)
{
    // The local loop runs until the link connects, reports an error, or the timer fires, and
    // whichever comes first decides the result. Each connection has the loop as its context, so
    // all of them are dropped when the loop is destroyed at return and cannot touch these locals
    // later.
    QEventLoop loop;
    std::optional<CliError> failure;
    QObject::connect(&link, &printer::PrinterLink::connected, &loop, &QEventLoop::quit);
    QObject::connect(&link, &printer::PrinterLink::errorOccurred, &loop, [&] {
        failure = CliError{kNoPrinter, printer.text() + ": " + link.lastErrorMessage()};
        loop.quit();
    });
    QTimer::singleShot(timeout_ms, &loop, [&] {
        // The seconds shown come from the milliseconds, so 2500 ms reads as 2.5.
        failure = CliError{kNoPrinter, QStringLiteral("%1: no connection to the printer within "
                                                      "%2 seconds; nothing was sent")
                                           .arg(printer.text())
                                           .arg(timeout_ms / 1000.0)};
        loop.quit();
    });
    link.openTcp(printer.host);
    // If the link is already connected when openTcp returns, the wait is skipped.
    if (!link.isConnected())
        loop.exec();
    // Covers a loop that ended with no failure recorded while the link is still not connected. The
    // link's last error message is used then.
    if (!failure && !link.isConnected())
        failure = CliError{kNoPrinter, printer.text() + ": " + link.lastErrorMessage()};
    return failure;
}

// `ticketsLeft` gets the whole tickets that left for the printer.
std::optional<CliError> sendToPrinter(const printer::PrinterAddress& printer, int timeout_ms,
                                      TicketRun& run, std::int64_t& ticketsLeft)
{
    printer::PrinterLink link(printer.host, nullptr, printer.port);
    // The stall time equals the timeout, so a printer that takes nothing for that long stops the
    // job.
    link.setStallTime(timeout_ms);
    if (std::optional<CliError> failure = connectPrinter(link, printer, timeout_ms))
        return failure;
    // The session is given a callback that stops the link's sending with Ending::Stalled, together
    // with the run and the printer's address text.
    SendSession session(
        link, [&link] { link.stopSending(printer::PrintJobWriter::Ending::Stalled); }, run,
        printer.text());
    std::optional<CliError> failure = session.send();
    // Read whether or not the send failed, so a cut job still yields the number of whole tickets
    // that left, for --save-serial.
    ticketsLeft = session.ticketsLeft();
    // The link is flushed and closed on success and failure alike, before the result is returned.
    link.flushAndClose();
    return failure;
}

// What to say when the server has no queue of the name given: its message, and the queues
// the server has (a pool marked as one), so that the user can pick the right name.
QString withQueuesThere(const printer::PrintQueueSettings& settings, const QString& message)
{
    const printer::PrintQueueListing listing = printer::PrintQueueClient(settings).listQueues();
    // If the server does not answer the listing, its original message stands alone.
    if (!listing.answered())
        return message;
    if (listing.queues.empty())
        return message + QStringLiteral(" It has no queue at all.");
    QString text = message + QStringLiteral("\nIts queues:");
    for (const printer::PrintQueueInfo& queue : listing.queues)
        text += QStringLiteral("\n  ") + printer::queueChoiceText(queue);
    return text;
}

// Hands a merge to a print queue as one CUPS job, titled with the layout and the record
// count, so that the queue holds, cancels and counts the run as one.
std::optional<CliError> sendRunToQueue(printer::PrintQueueSettings settings, TicketRun& run)
{
    using Result = printer::PrintQueueReport::Result;
    // `settings` is taken by value, so the retitling stays local to this call.
    settings.title = printer::mergedRunTitle(settings.title, run.passCount());
    const printer::PrintQueueClient client(settings);
    const QString queue = QStringLiteral("queue %1").arg(settings.queue);
    // With no tickets in the whole run, nothing reaches the queue. A note goes to standard error
    // and the call counts as a success.
    if (run.ticketCount() == 0) {
        printError(QStringLiteral("ombrel-cli send: %1: the records ask for no tickets; nothing "
                                  "was sent\n")
                       .arg(queue));
        return std::nullopt;
    }
    using NextPart = printer::PrintQueueClient::NextPart;
    std::optional<CliError> data_failure;
    // On a terminal, what the queue says of the job while it is waited for.
    ProgressLine waiting("ombrel-cli send");
    // client.send pulls the job part by part through the first callback. Each call moves the run
    // on one pass and hands over its print_info, and Done means the passes have run out. A
    // CliError from a pass is kept and answered with Failed rather than thrown through the client.
    const printer::PrintQueueReport report = client.send(
        [&](model::PrintJob& part) {
            try {
                if (!run.next())
                    return NextPart::Done;
                part = run.runPass().print_info;
                return NextPart::Made;
            } catch (const CliError& error) {
                // The data changed since it was checked: the job is withdrawn.
                data_failure = error;
                return NextPart::Failed;
            }
        },
        {},
        [&](const QString& said) {
            // Status text from the queue is shown only when the progress line is due.
            if (waiting.due())
                waiting.show(queue + ": " + said);
        });
    waiting.clear();
    // A failure of the data outranks the queue's result, and the queue's last message is added to
    // its text.
    if (data_failure) {
        data_failure->message += QStringLiteral("\n%1: %2").arg(queue, report.message);
        return data_failure;
    }
    switch (report.result) {
    case Result::Queued:
        // Waited for, a job that is only queued did not print within the time, or how it
        // ended is not known.
        if (settings.wait_until_done)
            return CliError{kNotPrinted, queue + ": " + report.message};
        // Without --wait, Queued falls through to Completed, and both print the report's message
        // on standard output as a success.
        [[fallthrough]];
    case Result::Completed:
        std::fprintf(stdout, "%s\n", qPrintable(report.message));
        return std::nullopt;
    case Result::Held:
        std::fprintf(stdout, "%s\n", qPrintable(report.message));
        // A held job is always said on standard output. With --wait it fails; without it, it also
        // gets a standard-error note and counts as handed over.
        if (settings.wait_until_done)
            return CliError{kNotPrinted, queue + ": " + report.message};
        printError(QStringLiteral("ombrel-cli send: %1: %2\n").arg(queue, report.message));
        return std::nullopt;
    case Result::Aborted:
    case Result::Cancelled:
        return CliError{kNotPrinted, queue + ": " + report.message};
    case Result::Failed:
        // Bytes sent or a job created means part of the run reached the queue (kJobCut); otherwise
        // nothing did (kNoPrinter).
        if (report.bytes_sent > 0 || report.jobCreated())
            return CliError{kJobCut, queue + ": " + report.message};
        return CliError{kNoPrinter, queue + ": " + report.message};
    case Result::UnknownQueue:
        return CliError{kNoPrinter, queue + ": " + withQueuesThere(settings, report.message)};
    case Result::NoServer:
    case Result::NotAccepting:
    case Result::NotAllowed:
        return CliError{kNoPrinter, queue + ": " + report.message};
    }
    // Reached only for a result none of the cases names.
    return std::nullopt;
}

// Hands the run's jobs to a print queue, one CUPS job per pass, waiting for each.
std::optional<CliError> sendToQueue(const printer::PrintQueueSettings& settings, TicketRun& run)
{
    using Result = printer::PrintQueueReport::Result;
    const printer::PrintQueueClient client(settings);
    const QString queue = QStringLiteral("queue %1").arg(settings.queue);
    // Counts the tickets of the jobs the queue took, for the message of a later failure.
    std::int64_t tickets_taken = 0;
    // The count line is added only for a run of several passes or after some tickets were taken. A
    // one-pass run that fails gets the queue's message alone.
    const auto failed = [&](ExitCode code, const QString& message) {
        QString text = queue + ": " + message;
        if (run.passCount() > 1 || tickets_taken > 0)
            text += QStringLiteral("\nBefore that job, the queue took %1 of the run's %2 "
                                   "tickets.")
                        .arg(countText(tickets_taken), countText(run.ticketCount()));
        return CliError{code, text};
    };
    // On a terminal, what the queue says of a job that is waited for.
    ProgressLine waiting("ombrel-cli send");
    while (run.next()) {
        const model::PrintJob job = run.runPass().print_info;
        // Skipping the empty job means it is neither sent nor counted.
        if (job.empty())
            continue; // a record that asks for no tickets
        const printer::PrintQueueReport report = client.send(job, {}, [&](const QString& said) {
            if (waiting.due())
                waiting.show(queue + ": " + said);
        });
        waiting.clear();
        switch (report.result) {
        case Result::Queued:
            // Waited for, a job that is only queued did not print within the time, or how
            // it ended is not known.
            if (settings.wait_until_done)
                return failed(kNotPrinted, report.message);
            [[fallthrough]];
        case Result::Completed:
            std::fprintf(stdout, "%s\n", qPrintable(report.message));
            tickets_taken += static_cast<std::int64_t>(job.ticketCount());
            continue;
        case Result::Held:
            if (settings.wait_until_done)
                return failed(kNotPrinted, report.message);
            std::fprintf(stdout, "%s\n", qPrintable(report.message));
            printError(QStringLiteral("ombrel-cli send: %1: %2\n").arg(queue, report.message));
            // A held job without --wait counts as taken, like a queued one.
            tickets_taken += static_cast<std::int64_t>(job.ticketCount());
            continue;
        case Result::Aborted:
        case Result::Cancelled:
            return failed(kNotPrinted, report.message);
        case Result::Failed:
            if (report.bytes_sent > 0 || report.jobCreated())
                return failed(kJobCut, report.message);
            return failed(kNoPrinter, report.message);
        case Result::UnknownQueue:
            return failed(kNoPrinter, withQueuesThere(settings, report.message));
        case Result::NoServer:
        case Result::NotAccepting:
        case Result::NotAllowed:
            return failed(kNoPrinter, report.message);
        }
    }
    // Every pass with tickets went to the queue.
    return std::nullopt;
}

// Writes the next number back; a failure to save it is said after the send's own failure.
void saveSerial(KeptSerial& kept, const model::TicketLayout& layout, const TicketRun& run,
                std::int64_t ticketsLeft, const std::optional<CliError>& sendFailure)
{
    try {
        kept.save(layout, run.serial().nextAfter(ticketsLeft));
    } catch (CliError& error) {
        if (sendFailure)
            error.message = sendFailure->message + QLatin1Char('\n') + error.message;
        throw;
    }
}

} // namespace

// Checks the options, reads the layout and builds the run, then starts Qt's core application for
// the network work. It sends to the printer or the queue, settles the kept and shared serials from
// what left, and only then reports a failure.
int runSendCommand(const QStringList& arguments)
{
    CommandLine commandLine(
        "send", "LAYOUT",
        "Sends the print job of a saved layout to a network ticket printer, the same bytes as\n"
        "\"ombrel-cli job\", and waits until the printer has taken all of them; or hands it to "
        "a\nCUPS print queue.",
        QStringLiteral("%1\n%2\n%3\n%4")
            .arg(kSendDetails, kQueueDetails, TicketOptionSet::kMergeHelp, kExitCodeHelp));
    commandLine.addArgument("LAYOUT", "A layout file as the window saves it, or - for standard "
                                      "input.");
    const QCommandLineOption printerOption(
        "printer", "The printer's address, with its port when it is not 9100.", "ADDRESS[:PORT]");
    const QCommandLineOption timeoutOption(
        "timeout",
        "Gives up when the printer has not answered, or has taken nothing, for this many "
        "seconds (default 30); with --wait, also the longest wait for a queued job to be "
        "printed.",
        "SECONDS");
    const QCommandLineOption queueOption("queue", "The CUPS print queue to hand the job to.",
                                         "NAME");
    const QCommandLineOption serverOption(
        "server", "The print server of the queue, when it is not the user's default.",
        "HOST[:PORT]");
    const QCommandLineOption waitOption(
        "wait", "With --queue: waits until CUPS reports each job completed, aborted or "
                "cancelled.");
    commandLine.addOption(printerOption);
    commandLine.addOption(queueOption);
    commandLine.addOption(serverOption);
    const QCommandLineOption jobPerRecordOption(
        "job-per-record", "With --queue and --data: one queue job for each record's tickets "
                          "instead of one for the whole run.");
    commandLine.addOption(waitOption);
    commandLine.addOption(jobPerRecordOption);
    commandLine.addOption(timeoutOption);
    const QCommandLineOption saveSerialOption(
        "save-serial",
        "Once the job is delivered, or has stopped part-way, writes the serial's next number "
        "back into LAYOUT: the first ticket's number plus the step for every whole ticket that "
        "left for the printer (for a queue that failed, for every ticket of the run). The "
        "file is locked for the whole run, so that runs of the same layout take turns and "
        "never print the same number.");
    commandLine.addOption(saveSerialOption);
    const TicketOptionSet ticketOptions(commandLine);
    const SharedSerialOptionSet sharedSerialOptions(commandLine);
    if (const std::optional<int> done = commandLine.parse(arguments, 1))
        return *done;

    try {
        SendOptions send;
        // The timeout is checked first, so a bad --timeout is reported before the destination
        // options.
        send.timeout_ms = timeoutValue(commandLine, timeoutOption);
        // Exactly one destination is needed: both or neither is a usage error.
        if (commandLine.isSet(printerOption) == commandLine.isSet(queueOption))
            throw commandLine.usageError(
                QStringLiteral("one of --printer ADDRESS[:PORT] and --queue NAME is needed"));
        if (!commandLine.isSet(queueOption) &&
            (commandLine.isSet(serverOption) || commandLine.isSet(waitOption)))
            throw commandLine.usageError(QStringLiteral("--server and --wait go with --queue"));
        if (!commandLine.isSet(queueOption) && commandLine.isSet(jobPerRecordOption))
            throw commandLine.usageError(QStringLiteral("--job-per-record goes with --queue"));
        if (commandLine.isSet(queueOption)) {
            printer::PrintQueueSettings queue;
            queue.queue = commandLine.value(queueOption);
            if (queue.queue.isEmpty())
                throw commandLine.usageError(QStringLiteral("--queue takes a queue's name"));
            queue.server = commandLine.value(serverOption);
            queue.wait_until_done = commandLine.isSet(waitOption);
            // The title is the layout file's name, kept only for a real path with a non-empty
            // name. For "-" the queue settings keep their own title.
            const QString layout_name = QFileInfo(commandLine.positional()[0]).fileName();
            if (commandLine.positional()[0] != QStringLiteral("-") && !layout_name.isEmpty())
                queue.title = layout_name;
            // One timeout serves as the silence limit and the wait limit, and caps the connect
            // timeout: the smaller of the default and the timeout is used.
            queue.timeouts.silence = std::chrono::milliseconds(send.timeout_ms);
            queue.wait_limit = std::chrono::milliseconds(send.timeout_ms);
            queue.timeouts.connect =
                std::min(queue.timeouts.connect, std::chrono::milliseconds(send.timeout_ms));
            send.destination = queue;
        } else {
            const QString address = commandLine.value(printerOption);
            // An address without a port gets kPrinterPort.
            const printer::PrinterAddressReading reading =
                printer::readPrinterAddress(address, printer::kPrinterPort);
            if (!reading.address)
                throw commandLine.usageError(
                    QStringLiteral("--printer takes ADDRESS or ADDRESS:PORT with a port from 1 "
                                   "to 65535, not \"%1\": %2")
                        .arg(address, reading.problem));
            send.destination = *reading.address;
        }
        const TicketOptions options = ticketOptions.read();

        const QString path = commandLine.positional()[0];
        std::optional<SharedSerial> shared;
        if (sharedSerialOptions.isSet()) {
            // A shared serial and --save-serial are exclusive, since both would set the next
            // number.
            if (commandLine.isSet(saveSerialOption))
                throw commandLine.usageError(QStringLiteral(
                    "--save-serial and --serial-from both keep the serial; give one of them"));
            shared.emplace(sharedSerialOptions.read());
        }
        std::optional<KeptSerial> kept;
        // The kept file is opened before the layout is read, and the layout is then read through
        // it rather than by a second read of the path.
        if (commandLine.isSet(saveSerialOption))
            kept.emplace(keptLayoutFile(commandLine, path));
        const model::TicketLayout layout = kept ? keptLayout(*kept, path) : readLayout(path);
        TicketRun run(layout, options);
        if (shared)
            shared->reserve(run);
        // QCoreApplication keeps references to argc and argv, so these locals have to outlive it;
        // all of them last until the function returns.
        int argc = 1;
        char name[] = "ombrel-cli";
        char* argv[] = {name, nullptr};
        keepToolkitQuiet();
        const QCoreApplication eventLoop(argc, argv);
        // Stays -1 for a queue, since only sendToPrinter sets it.
        std::int64_t ticketsLeft = -1; // -1: not known
        const std::optional<CliError> failure =
            std::visit(Overloaded{[&](const printer::PrinterAddress& to) {
                                      return sendToPrinter(to, send.timeout_ms, run, ticketsLeft);
                                  },
                                  [&](const printer::PrintQueueSettings& to) {
                                      // A merge goes as one queue job unless --job-per-record is
                                      // given. A run without a merge always goes one job per pass.
                                      return run.merging() && !commandLine.isSet(jobPerRecordOption)
                                                 ? sendRunToQueue(to, run)
                                                 : sendToQueue(to, run);
                                  }},
                       send.destination);
        if (kept) {
            // A queue says no count of what left: all of the run, unless nothing went.
            if (ticketsLeft < 0)
                ticketsLeft = failure && failure->code == kNoPrinter && run.passesBegun() <= 1
                                  ? 0
                                  : run.ticketCount();
            // With no ticket gone, the file keeps its number.
            if (ticketsLeft > 0)
                saveSerial(*kept, layout, run, ticketsLeft, failure);
        }
        // Numbers go back only when the printer or the queue took nothing of the run.
        if (shared && failure && failure->code == kNoPrinter &&
            (ticketsLeft >= 0 ? ticketsLeft == 0 : run.passesBegun() <= 1))
            shared->giveBack();
        // The failure is thrown only after the serials are settled, so a saved or returned number
        // does not depend on how the error is reported.
        if (failure)
            throw *failure;
        return kSuccess;
    } catch (const CliError& error) {
        return commandLine.report(error);
    }
}

} // namespace ombrel::cli
