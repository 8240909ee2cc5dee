// Printing to a print queue: "Send to print queue…" asks CUPS for its queues, lets the user
// choose one, and sends the job of a fresh pass there unchanged; a message tells what became
// of it. The listing and the send run on worker threads, so a print server that is slow or
// away never holds the window up.

#include "editor/printing/printing_room.h"

#include "editor/common/dialogs.h"
#include "editor/common/edited_layout.h"
#include "editor/printing/numbering_after_jobs.h"
#include "generator/generation_pass.h"

#include "printer/print_queue_lister.h"
#include "printer/print_queue_route.h"
#include "printer/print_queue_settings.h"

#include <QAction>

#include <algorithm>

namespace ombrel::editor {

namespace {

// A queue takes a job whole: every ticket of it goes out.
qint64 queuedTickets(const model::TicketLayout& sent)
{
    return std::min(generator::requestedCopies(sent.copies), generator::kMaxCopies);
}

} // namespace

void PrintingRoom::createPrintQueueRoute()
{
    queue_lister_ = new printer::PrintQueueLister(this);
    queue_route_ = new printer::PrintQueueRoute({}, this);
    connect(queue_lister_, &printer::PrintQueueLister::listed, this,
            &PrintingRoom::sendToChosenQueue);
    connect(queue_route_, &printer::PrintQueueRoute::reported, this,
            &PrintingRoom::reportQueueSend);
    connect(queue_route_, &printer::PrintRoute::progress, this,
            [this](qint64 handed, qint64 total) {
                queue_bytes_handed_ = handed;
                queue_bytes_total_ = total;
                if (queue_merge_)
                    emit queuedRunProgress(handed, total);
            });
    connect(queue_route_, &printer::PrintRoute::finished, this,
            &PrintingRoom::closeWhenJobsHaveEnded);
}

// A print queue's job would print the layout's own serial numbers, which other stations on
// the shared counter may print too: with a counter set, a layout that prints ${serial} goes
// out by PRINT only. True when that was said.
bool PrintingRoom::saidCounterNumbersNeedPrint(const model::TicketLayout& layout)
{
    if (!numbering_room_.numbersFromCounter(layout))
        return false;
    edited_.say(QStringLiteral("Not sent to a print queue: this layout's serial numbers come "
                               "from the shared counter \"%1\", which a print queue does not "
                               "take its numbers from. Print with PRINT, or set no counter in "
                               "Edit > Numbering\u2026")
                    .arg(numbering_room_.sharedCounter().name));
    return true;
}

bool PrintingRoom::sendMergedRunToQueue(const model::PrintJob& job,
                                        const model::TicketLayout& made_from, qint64 records)
{
    if (queue_send_busy_) {
        edited_.say(QStringLiteral("Not sent to a print queue: the last job is still being "
                                   "handed to one. Send again when it is done."));
        return false;
    }
    if (saidCounterNumbersNeedPrint(made_from))
        return false;
    queue_merge_ = QueuedMerge{job, made_from, records};
    sendToPrintQueue();
    return true;
}

void PrintingRoom::sendToPrintQueue()
{
    if (!queue_merge_ && saidCounterNumbersNeedPrint(edited_.layout()))
        return;
    // One send at a time: the item stays greyed until this one has ended.
    queue_send_busy_ = true;
    emit queueSendAvailable(false);
    // The user's default server: CUPS_SERVER, client.conf or this machine's scheduler.
    queue_lister_->list();
}

void PrintingRoom::sendToChosenQueue(const printer::PrintQueueListing& listing)
{
    const QString not_sent = QStringLiteral("Not sent to a print queue");
    // A merged run's dialog says so too, for it said the run was going out.
    const auto nothingSent = [this] {
        if (queue_merge_)
            emit queuedRunSaid(QStringLiteral("Nothing was sent."));
        endQueueSend();
    };
    if (!listing.answered()) {
        dialogs_.showError(window_, not_sent, listing.failure);
        nothingSent();
        return;
    }
    if (listing.queues.empty()) {
        dialogs_.showError(window_, not_sent,
                           QStringLiteral("The print server at %1 has no print queue. Add the "
                                          "ticket printer there as a raw queue, then send again.")
                               .arg(listing.server));
        nothingSent();
        return;
    }
    QStringList items;
    for (const printer::PrintQueueInfo& queue : listing.queues)
        items << printer::queueChoiceText(queue);
    const std::optional<int> choice =
        dialogs_.chooseItem(window_, QStringLiteral("Send to print queue"),
                            QStringLiteral("Queue at %1:").arg(listing.server), items);
    if (!choice || *choice < 0 || *choice >= items.size()) {
        nothingSent();
        return;
    }

    printer::PrintQueueSettings settings;
    settings.queue = listing.queues[static_cast<std::size_t>(*choice)].name;
    if (const QString name = layout_file_name_(); !name.isEmpty())
        settings.title = name;
    if (queue_merge_) {
        // A merged run: one job of all its tickets, titled with the layout and the record
        // count, as "ombrel-cli send --data --queue" titles it.
        settings.title = printer::mergedRunTitle(settings.title, queue_merge_->records);
        handToQueue(settings, queue_merge_->job, queue_merge_->made_from,
                    static_cast<qint64>(queue_merge_->job.ticketCount()));
        return;
    }
    // As PRINT does: a pass first, so that the job matches the layout as it stands now.
    edited_.requestRepaint();
    handToQueue(settings, pass_job_, edited_.layout(), queuedTickets(edited_.layout()));
}

void PrintingRoom::handToQueue(const printer::PrintQueueSettings& settings,
                               const model::PrintJob& job, const model::TicketLayout& made_from,
                               qint64 tickets)
{
    queue_route_->setSettings(settings);
    queue_bytes_handed_ = 0;
    queue_bytes_total_ = static_cast<qint64>(job.size());
    queue_tickets_ = tickets;
    numbering_.jobHandedOver(made_from);
    queue_route_->send(job);
}

void PrintingRoom::reportQueueSend(const printer::PrintQueueReport& report)
{
    // Said first, so that a merged run's dialog, still sending, shows it too.
    edited_.say(report.message);
    endQueueSend();
    // Stopped for quitting: the user has been told already and the window is going.
    if (quitting_)
        return;
    using Result = printer::PrintQueueReport::Result;
    switch (report.result) {
    case Result::Queued:
    case Result::Completed:
        numbering_.ticketsWentOut(queue_tickets_);
        dialogs_.showMessage(window_, QStringLiteral("Sent to print queue"), report.message);
        break;
    case Result::Held:
        // The queue holds the whole job and prints it when started again.
        numbering_.ticketsWentOut(queue_tickets_);
        dialogs_.showError(window_, QStringLiteral("Held in the print queue"), report.message);
        break;
    default:
        dialogs_.showError(window_, QStringLiteral("Not sent to a print queue"), report.message);
        break;
    }
}

void PrintingRoom::endQueueSend()
{
    queue_send_busy_ = false;
    emit queueSendAvailable(true);
    if (queue_merge_) {
        queue_merge_.reset();
        emit queuedRunEnded();
    }
}

} // namespace ombrel::editor
