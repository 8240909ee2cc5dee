#include "editor/printing/printing_room.h"

#include "editor/common/dialogs.h"
#include "editor/common/edited_layout.h"
#include "editor/data_merge/data_merge_source.h"
#include "editor/grid/editor_widgets.h"
#include "editor/printing/numbering_after_jobs.h"
#include "generator/generation_pass.h"

#include "model/link_colours.h"
#include "printer/network_outcome_text.h"
#include "printer/printer_link.h"
#include "printer/text_page_route.h"

#include <QLabel>
#include <QLineEdit>

namespace ombrel::editor {

namespace {

using printer::countText;
using printer::JobOutcome;
using printer::PrintRoute;

// A job that takes longer than this shows its progress.
constexpr qint64 kShowProgressAfterMs = 1000;

QString percentOf(qint64 part, qint64 whole)
{
    return QString::number(whole > 0 ? part * 100 / whole : 100);
}

// The tickets of a job that went out. A cut job counts the whole tickets within the bytes that
// left this machine: some of them may not have printed, but none of their numbers is printed
// a second time by the next job; a gap in a series is easier to spot than a duplicate.
qint64 ticketsOut(const JobOutcome& outcome)
{
    switch (outcome.result) {
    case JobOutcome::Result::Delivered:
        return outcome.tickets_total;
    case JobOutcome::Result::Cut:
        return outcome.tickets_sent;
    default:
        return 0;
    }
}

} // namespace

PrintingRoom::PrintingRoom(EditedLayout& edited, EditorWidgets& widgets,
                           NumberingAfterJobs& numbering, NumberingRoom& numbering_room,
                           Dialogs& dialogs, const EditorOptions& options,
                           const model::PrintJob& pass_job,
                           std::function<QString()> layout_file_name, QWidget* window)
    : QObject(window), edited_(edited), widgets_(widgets), numbering_(numbering),
      numbering_room_(numbering_room), dialogs_(dialogs), options_(options), pass_job_(pass_job),
      layout_file_name_(std::move(layout_file_name)), window_(window)
{
    createPrintRoutes();
    createPrintQueueRoute();
}

PrintingRoom::~PrintingRoom()
{
    // The link may report its end while it is taken down: it goes before the rest.
    delete printer_;
    delete page_route_;
}

void PrintingRoom::createPrintRoutes()
{
    printer_ = new printer::PrinterLink(options_.printer_address, this, options_.printer_port);
    printer_->setStallTime(options_.stall_time_ms);
    page_route_ = new printer::TextPageRoute(
        [this](QPrinter& page) { return dialogs_.confirmPrint(page); }, this);

    for (PrintRoute* route :
         {static_cast<PrintRoute*>(printer_), static_cast<PrintRoute*>(page_route_)}) {
        connect(route, &PrintRoute::progress, this, &PrintingRoom::showJobProgress);
        connect(route, &PrintRoute::stalled, this, &PrintingRoom::showJobStalled);
        connect(route, &PrintRoute::finished, this, [this](const JobOutcome& outcome) {
            edited_.say(outcome.message);
            numbering_.ticketsWentOut(ticketsOut(outcome));
        });
    }
    // The connection error label belongs to the network route: a job it takes hides the
    // label, a job it cannot send for want of a connection shows it.
    connect(printer_, &PrintRoute::started, this, [this] { widgets_.connection_error->hide(); });
    connect(printer_, &PrintRoute::finished, this, [this](const JobOutcome& outcome) {
        last_network_outcome_ = outcome.message;
        closeWhenJobsHaveEnded(outcome);
        if (outcome.result == JobOutcome::Result::NotConnected) {
            widgets_.connection_error->show();
            if (!printer_->addressProblem().isEmpty()) {
                edited_.say(QStringLiteral("Nothing was sent. ") + addressProblemText());
                return;
            }
            edited_.say(QStringLiteral("Nothing was sent: there is no connection to the printer "
                                       "at %1. A new attempt to connect has begun; press PRINT "
                                       "again once the address turns blue-green.")
                            .arg(printer_->remoteAddress()));
        }
    });
    // A job that found the connection ended by the printer waits for the new one.
    connect(printer_, &printer::PrinterLink::reconnecting, this, [this] {
        edited_.say(
            QStringLiteral("The printer had ended the connection; connecting to %1 again "
                           "to send the job. It goes out once connected, or is not sent if "
                           "the printer cannot be reached within %2.")
                .arg(printer_->remoteAddress(), printer::secondsText(printer_->reconnectTime())));
    });
    // The address field's colour follows the connection as soon as it comes up.
    connect(printer_, &printer::PrinterLink::connected, &edited_, &EditedLayout::requestRepaint);
    // The link polls the socket once this handler has returned.
    connect(printer_, &printer::PrinterLink::errorOccurred, this,
            [this] { printerConnectionFailed(); });
    // A block of the shared counter goes back when nothing of its job left.
    for (PrintRoute* route :
         {static_cast<PrintRoute*>(printer_), static_cast<PrintRoute*>(page_route_)})
        connect(route, &PrintRoute::finished, &numbering_room_, &NumberingRoom::jobEnded);
    // Said to a merged run's dialog after the handlers above, so that what the status line
    // said of the job's end is known.
    for (PrintRoute* route :
         {static_cast<PrintRoute*>(printer_), static_cast<PrintRoute*>(page_route_)}) {
        connect(route, &PrintRoute::progress, this, &PrintingRoom::routeProgress);
        connect(route, &PrintRoute::finished, this, &PrintingRoom::routeFinished);
    }
}

void PrintingRoom::closePrinterConnection()
{
    printer_->flushAndClose();
}

void PrintingRoom::openPrinterConnection()
{
    emit addressColourChanged(printer_->openTcp(widgets_.ip_address->text()));
    // A malformed address is said in words, not only by the field's colour.
    if (!printer_->addressProblem().isEmpty()) {
        const QString problem = addressProblemText();
        widgets_.ip_address->setToolTip(problem);
        edited_.say(problem);
    }
}

QString PrintingRoom::addressProblemText() const
{
    return QStringLiteral("The printer address \"%1\" cannot be used: %2. Type HOST, "
                          "HOST:PORT or [IPv6]:PORT and press connect IP.")
        .arg(printer_->remoteAddress(), printer_->addressProblem());
}

// A job still going out is stopped on purpose first: the printer gets nothing more of it,
// and the status line says how far it got.
void PrintingRoom::reconnectPrinter()
{
    printer_->flushAndClose();
    edited_.requestRepaint();
    openPrinterConnection();
}

void PrintingRoom::printCurrentJob()
{
    edited_.requestRepaint();
    printer::PrintRoute& route = chosenPrintRoute();
    if (route.isSending()) {
        edited_.say(QStringLiteral("Not printed: the last job is still going out. Press PRINT "
                                   "again when it is done, or connect IP to stop it."));
        return;
    }
    const model::TicketLayout& layout = edited_.layout();
    if (pass_job_.empty()) {
        edited_.say(QStringLiteral("Nothing to print: \"copies\" reads \"%1\", which makes no "
                                   "ticket. Type a number of copies of 1 or more.")
                        .arg(QString::fromStdString(layout.copies)));
        return;
    }
    if (!settleUnfilledPlaceholders())
        return;
    const std::optional<NumberingRoom::Job> numbered =
        numbering_room_.numberJob(pass_job_, layout, [](const model::TicketLayout& made_from) {
            return generator::runGenerationPass(made_from, nullptr, {}).print_info;
        });
    if (numbered)
        sendJob(route, numbered->job, numbered->made_from, numbered->serial_from_counter);
}

// A layout whose texts name columns (${seat}) prints the names as they stand unless data
// fills them: PRINT asks first, and offers "Print with data…" instead. True when the job
// may go out as it is.
bool PrintingRoom::settleUnfilledPlaceholders()
{
    const std::vector<std::string> names = layoutPlaceholders(edited_.layout());
    if (names.empty())
        return true;
    QStringList shown;
    for (const std::string& name : names)
        shown << QStringLiteral("${%1}").arg(QString::fromStdString(name));
    const std::optional<int> answer = dialogs_.askQuestion(
        window_, QStringLiteral("Print"),
        QStringLiteral("The layout holds %1 that no data fills: %2. Print them as they stand, "
                       "or print with the values of a data file?")
            .arg(names.size() == 1 ? QStringLiteral("a placeholder")
                                   : QStringLiteral("placeholders"),
                 shown.join(QStringLiteral(", "))),
        {QStringLiteral("Print as they stand"), QStringLiteral("Print with data\u2026"),
         QStringLiteral("Cancel")});
    if (answer == 0)
        return true;
    if (answer == 1)
        emit dataMergeWanted();
    return false;
}

void PrintingRoom::sendJob(printer::PrintRoute& route, const model::PrintJob& job,
                           const model::TicketLayout& made_from, bool serial_from_counter)
{
    sending_ = job;
    numbering_.jobHandedOver(made_from, serial_from_counter);
    sending_since_.start();
    bytes_reached_ = 0;
    stall_said_ = false;
    route.send(job);
}

// The run's job goes out as PRINT's does.
bool PrintingRoom::printMergedRun(const model::PrintJob& job, const model::TicketLayout& made_from,
                                  const NumberingRoom::JobMaker& remake)
{
    printer::PrintRoute& route = chosenPrintRoute();
    if (route.isSending()) {
        edited_.say(QStringLiteral("Not printed: the last job is still going out. Print again "
                                   "when it is done, or connect IP to stop it."));
        return false;
    }
    const std::optional<NumberingRoom::Job> numbered =
        numbering_room_.numberJob(job, made_from, remake);
    if (!numbered)
        return false;
    sendJob(route, numbered->job, numbered->made_from, numbered->serial_from_counter);
    return true;
}

void PrintingRoom::stopMergedRun()
{
    // As connect IP does during a job: the printer gets nothing more of it, and the status
    // line says how far it got. A page or a queue takes a job whole or not at all.
    if (&chosenPrintRoute() == printer_ && printer_->isSending())
        reconnectPrinter();
}

printer::PrintRoute& PrintingRoom::chosenPrintRoute()
{
    if (edited_.layout().usb)
        return *page_route_;
    return *printer_;
}

void PrintingRoom::showJobProgress(qint64 bytes_sent, qint64 bytes_total)
{
    bytes_reached_ = bytes_sent;
    // After a stall was said, the line says at once that the job moves again.
    if (sending_since_.elapsed() < kShowProgressAfterMs && !stall_said_)
        return;
    const auto tickets = static_cast<qint64>(
        sending_.ticketsWithin(static_cast<std::size_t>(std::max<qint64>(bytes_sent, 0))));
    edited_.say(QStringLiteral("Sending: %1 %, %2 of %3 bytes, %4 of %5 tickets have reached "
                               "the printer.")
                    .arg(percentOf(bytes_sent, bytes_total), countText(bytes_sent),
                         countText(bytes_total), countText(tickets),
                         countText(static_cast<qint64>(sending_.ticketCount()))));
}

void PrintingRoom::showJobStalled(bool stalled)
{
    if (!stalled)
        return; // the next progress report takes the line back
    stall_said_ = true;
    edited_.say(QStringLiteral("Stalled: the printer has taken nothing for %1. The job "
                               "waits for it; press connect IP to stop the job.")
                    .arg(printer::secondsText(options_.stall_time_ms)));
}

void PrintingRoom::printerConnectionFailed()
{
    edited_.requestRepaint();
    // The connection state shows as the field's colour; what went wrong, as its tooltip.
    widgets_.ip_address->setToolTip(printer_->lastErrorMessage());
}

std::uint32_t PrintingRoom::printerAddressColour() const
{
    return model::addressColour(printer_->isConnected(), printer_->remoteAddress().toStdString());
}

} // namespace ombrel::editor
