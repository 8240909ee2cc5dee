// "Print with data…": the window's side of a data merge. The dialog reads and checks the
// CSV file through the core; the window shows its records in the printed view and sends the
// run's tickets as one job through the route PRINT uses, with PRINT's progress, stall and
// outcome on the status line, and the dialog's progress bar and Stop beside them.

#include "editor/window/main_window.h"

#include "editor/data_merge/data_merge_dialog.h"
#include "editor/printed_view/printed_view_room.h"
#include "merge/text_template.h"
#include "printer/printer_link.h"
#include "printer/text_page_route.h"

#include <QAction>

namespace ombrel::editor {

namespace {

// The layout a merged run is made from, for its numbered rows: rows that take values from the
// data keep their "${NAME}" texts afterwards, so only the layout's own numbered rows move on
// by the run's tickets.
model::TicketLayout mergedRunLayout(const model::TicketLayout& layout)
{
    model::TicketLayout made_from = layout;
    for (model::FieldRow& row : made_from.rows) {
        if (merge::TextTemplate(row.msg).hasPlaceholders())
            row.inc.clear();
    }
    return made_from;
}

} // namespace

void MainWindow::createDataMerge()
{
    // The dialog follows the run's job on whichever route took it. These come after the
    // window's own handlers, so what the status line said of the job's end is known.
    for (printer::PrintRoute* route : {static_cast<printer::PrintRoute*>(printer_),
                                       static_cast<printer::PrintRoute*>(page_route_)}) {
        connect(route, &printer::PrintRoute::progress, this, [this](qint64 sent, qint64 total) {
            if (data_merge_ && data_merge_->sending())
                data_merge_->showProgress(sent, total);
        });
        connect(route, &printer::PrintRoute::finished, this,
                [this](const printer::JobOutcome& outcome) {
                    if (!data_merge_ || !data_merge_->sending())
                        return;
                    // The bar ends where the job ended: full when all of it went out.
                    data_merge_->showProgress(outcome.bytes_sent, outcome.bytes_total);
                    data_merge_->endSending();
                });
    }
    connect(this, &MainWindow::statusChanged, this, [this](const QString& message) {
        if (data_merge_ && data_merge_->sending())
            data_merge_->showSaid(message);
    });
}

void MainWindow::openDataMerge()
{
    requestRepaint();
    if (!data_merge_) {
        data_merge_ = new DataMergeDialog(dialogs_, edited_, this);
        connect(data_merge_, &DataMergeDialog::recordShown, this, &MainWindow::showMergedRecord);
        connect(data_merge_, &DataMergeDialog::printRequested, this,
                [this](const model::PrintJob& job) { printMergedJob(job); });
        connect(data_merge_, &DataMergeDialog::queueRequested, this,
                &MainWindow::sendMergedJobToQueue);
        connect(data_merge_, &DataMergeDialog::stopRequested, this, &MainWindow::stopMergedJob);
        connect(data_merge_, &QDialog::finished, this, &MainWindow::endDataMerge);
        // First shown beside or under the printed ticket, which shows its records.
        data_merge_->keepClearOf([this] {
            const QWidget* view = printed_->view();
            return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
        });
    }
    if (!data_merge_->isVisible())
        printed_before_merge_ = printedViewChoice().printed;
    data_merge_->present();
}

void MainWindow::showMergedRecord(const MergedRecord& record)
{
    if (QAction* item = printed_ticket_item_)
        item->setChecked(true);
    printed_->showRecord(record.layout, record.job, record.findings);
}

// The run's job goes out as PRINT's does.
void MainWindow::printMergedJob(const model::PrintJob& job)
{
    printer::PrintRoute& route = chosenPrintRoute();
    if (route.isSending()) {
        const QString busy = QStringLiteral("Not printed: the last job is still going out. Print "
                                            "again when it is done, or connect IP to stop it.");
        say(busy);
        data_merge_->endSending();
        return;
    }
    sendJob(route, job, mergedRunLayout(layout_));
}

// The run goes to a print queue the user chooses from the queues "Send to print queue…"
// lists, as one job; what became of it is said as for the window's own job.
void MainWindow::sendMergedJobToQueue(const model::PrintJob& job, qint64 records)
{
    if (queue_merge_ || !send_to_queue_item_->isEnabled()) {
        say(QStringLiteral("Not sent to a print queue: the last job is still being handed to "
                           "one. Send again when it is done."));
        data_merge_->endSending();
        return;
    }
    queue_merge_ = QueuedMerge{job, mergedRunLayout(layout_), records};
    sendToPrintQueue();
}

void MainWindow::stopMergedJob()
{
    // As connect IP does during a job: the printer gets nothing more of it, and the status
    // line says how far it got. A page or a queue takes a job whole or not at all.
    if (&chosenPrintRoute() == printer_ && printer_->isSending())
        reconnectPrinter();
}

void MainWindow::endDataMerge()
{
    if (QAction* item = printed_ticket_item_)
        item->setChecked(printed_before_merge_);
    // The printed view shows the layout's own job again.
    requestRepaint();
}

} // namespace ombrel::editor
