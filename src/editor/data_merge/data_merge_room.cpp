#include "editor/data_merge/data_merge_room.h"

#include "editor/common/edited_layout.h"
#include "editor/data_merge/data_merge_dialog.h"
#include "editor/printed_view/printed_view_room.h"
#include "editor/printing/printing_room.h"
#include "merge/text_template.h"
#include "printer/print_route.h"

#include <stdexcept>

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

// Makes the merged run's job again, its serials from the layout it is given: the same data,
// choices and layout as the dialog's last check.
NumberingRoom::JobMaker mergedJobMaker(const DataMergeDialog& dialog)
{
    return [source = dialog.checkedSource(), options = dialog.runOptions(),
            layout = dialog.checkedLayout()](const model::TicketLayout& numbered) {
        if (!source)
            throw std::runtime_error("the data is no longer open");
        model::TicketLayout from = layout;
        from.serial = numbered.serial;
        MergedJob merged = source->job(from, options);
        if (!merged.problem.isEmpty())
            throw std::runtime_error(merged.problem.toStdString());
        return std::move(merged.job);
    };
}

} // namespace

DataMergeRoom::DataMergeRoom(EditedLayout& edited, PrintingRoom& printing, PrintedViewRoom& printed,
                             QAction* printed_item, Dialogs& dialogs, QWidget* window)
    : QObject(window), edited_(edited), printing_(printing), printed_(printed),
      printed_item_(printed_item), dialogs_(dialogs), window_(window)
{
    // The dialog follows the run's job on whichever route took it.
    connect(&printing_, &PrintingRoom::routeProgress, this, [this](qint64 sent, qint64 total) {
        whileSending([&](DataMergeDialog& dialog) { dialog.showProgress(sent, total); });
    });
    connect(&printing_, &PrintingRoom::routeFinished, this,
            [this](const printer::JobOutcome& outcome) {
                whileSending([&](DataMergeDialog& dialog) {
                    // The bar ends where the job ended: full when all of it went out.
                    dialog.showProgress(outcome.bytes_sent, outcome.bytes_total);
                    dialog.endSending();
                });
            });
    connect(&printing_, &PrintingRoom::queuedRunProgress, this,
            [this](qint64 handed, qint64 total) {
                whileSending([&](DataMergeDialog& dialog) { dialog.showProgress(handed, total); });
            });
    connect(&printing_, &PrintingRoom::queuedRunSaid, this, &DataMergeRoom::showSaid);
    connect(&printing_, &PrintingRoom::queuedRunEnded, this,
            [this] { whileSending([](DataMergeDialog& dialog) { dialog.endSending(); }); });
}

template <typename Show> void DataMergeRoom::whileSending(Show show)
{
    if (dialog_ && dialog_->sending())
        show(*dialog_);
}

void DataMergeRoom::showSaid(const QString& message)
{
    whileSending([&](DataMergeDialog& dialog) { dialog.showSaid(message); });
}

bool DataMergeRoom::showing() const
{
    return dialog_ && dialog_->isVisible();
}

void DataMergeRoom::open()
{
    edited_.requestRepaint();
    if (!dialog_) {
        dialog_ = new DataMergeDialog(dialogs_, edited_, window_);
        connect(dialog_, &DataMergeDialog::recordShown, this, &DataMergeRoom::showMergedRecord);
        connect(dialog_, &DataMergeDialog::printRequested, this,
                [this](const model::PrintJob& job) { printMergedJob(job); });
        connect(dialog_, &DataMergeDialog::queueRequested, this,
                &DataMergeRoom::sendMergedJobToQueue);
        connect(dialog_, &DataMergeDialog::stopRequested, &printing_, &PrintingRoom::stopMergedRun);
        connect(dialog_, &QDialog::finished, this, &DataMergeRoom::endDataMerge);
        // First shown beside or under the printed ticket, which shows its records.
        dialog_->keepClearOf([this] {
            const QWidget* view = printed_.view();
            return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
        });
    }
    if (!dialog_->isVisible())
        printed_before_merge_ = printed_.choice().printed;
    dialog_->present();
}

void DataMergeRoom::showMergedRecord(const MergedRecord& record)
{
    printed_item_->setChecked(true);
    printed_.showRecord(record.layout, record.job, record.findings);
}

// The run's job goes out as PRINT's does.
void DataMergeRoom::printMergedJob(const model::PrintJob& job)
{
    if (!printing_.printMergedRun(job, mergedRunLayout(edited_.layout()), mergedJobMaker(*dialog_)))
        dialog_->endSending();
}

// The run goes to a print queue the user chooses from the queues "Send to print queue…"
// lists, as one job; what became of it is said as for the window's own job.
void DataMergeRoom::sendMergedJobToQueue(const model::PrintJob& job, qint64 records)
{
    if (!printing_.sendMergedRunToQueue(job, mergedRunLayout(edited_.layout()), records))
        dialog_->endSending();
}

void DataMergeRoom::endDataMerge()
{
    printed_item_->setChecked(printed_before_merge_);
    // The printed view shows the layout's own job again.
    edited_.requestRepaint();
}

} // namespace ombrel::editor
