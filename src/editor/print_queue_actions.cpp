// The print queues' side of the window: "Send to print queue…" asks CUPS for its queues,
// lets the user choose one, and sends the job of a fresh pass there unchanged; a message
// tells what became of it. The listing and the send run on worker threads, so a print
// server that is slow or away never holds the window up.

#include "main_window.h"

#include "printer/print_queue_lister.h"
#include "printer/print_queue_route.h"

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

void MainWindow::createPrintQueueRoute()
{
    queue_lister_ = new printer::PrintQueueLister(this);
    queue_route_ = new printer::PrintQueueRoute({}, this);
    connect(queue_lister_, &printer::PrintQueueLister::listed, this,
            &MainWindow::sendToChosenQueue);
    connect(queue_route_, &printer::PrintQueueRoute::reported, this, &MainWindow::reportQueueSend);
    connect(queue_route_, &printer::PrintRoute::progress, this,
            [this](qint64 handed, qint64 total) {
                queue_bytes_handed_ = handed;
                queue_bytes_total_ = total;
            });
    connect(queue_route_, &printer::PrintRoute::finished, this,
            &MainWindow::closeWhenJobsHaveEnded);
}

void MainWindow::sendToPrintQueue()
{
    // One send at a time: the item stays greyed until this one has ended.
    send_to_queue_item_->setEnabled(false);
    // The user's default server: CUPS_SERVER, client.conf or this machine's scheduler.
    queue_lister_->list();
}

void MainWindow::sendToChosenQueue(const printer::PrintQueueListing& listing)
{
    const QString not_sent = QStringLiteral("Not sent to a print queue");
    if (!listing.answered()) {
        dialogs_.showError(this, not_sent, listing.failure);
        endQueueSend();
        return;
    }
    if (listing.queues.empty()) {
        dialogs_.showError(this, not_sent,
                           QStringLiteral("The print server at %1 has no print queue. Add the "
                                          "ticket printer there as a raw queue, then send again.")
                               .arg(listing.server));
        endQueueSend();
        return;
    }
    QStringList items;
    for (const printer::PrintQueueInfo& queue : listing.queues)
        items << printer::queueChoiceText(queue);
    const std::optional<int> choice =
        dialogs_.chooseItem(this, QStringLiteral("Send to print queue"),
                            QStringLiteral("Queue at %1:").arg(listing.server), items);
    if (!choice || *choice < 0 || *choice >= items.size()) {
        endQueueSend();
        return;
    }

    // As PRINT does: a pass first, so that the job matches the layout as it stands now.
    requestRepaint();
    printer::PrintQueueSettings settings;
    settings.queue = listing.queues[static_cast<std::size_t>(*choice)].name;
    if (!layout_file_name_.isEmpty())
        settings.title = layout_file_name_;
    queue_route_->setSettings(settings);
    queue_bytes_handed_ = 0;
    queue_bytes_total_ = static_cast<qint64>(print_job_.size());
    rememberSentLayout();
    queue_route_->send(print_job_);
}

void MainWindow::reportQueueSend(const printer::PrintQueueReport& report)
{
    endQueueSend();
    say(report.message);
    // Stopped for quitting: the user has been told already and the window is going.
    if (quitting_)
        return;
    using Result = printer::PrintQueueReport::Result;
    switch (report.result) {
    case Result::Queued:
    case Result::Completed:
        continueSeries(queuedTickets(sent_layout_));
        dialogs_.showMessage(this, QStringLiteral("Sent to print queue"), report.message);
        break;
    case Result::Held:
        // The queue holds the whole job and prints it when started again.
        continueSeries(queuedTickets(sent_layout_));
        dialogs_.showError(this, QStringLiteral("Held in the print queue"), report.message);
        break;
    default:
        dialogs_.showError(this, QStringLiteral("Not sent to a print queue"), report.message);
        break;
    }
}

void MainWindow::endQueueSend()
{
    send_to_queue_item_->setEnabled(true);
}

} // namespace ombrel::editor
