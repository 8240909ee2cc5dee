/*
 * Ties the Numbering dialog, the layout history and the shared counter to the window's jobs.
 * present makes the dialog once and reuses it; its chosen signal reaches apply, which stores a
 * changed counter in the settings and turns a changed serial into one named history step.
 * numberJob takes a block from the counter for a layout that prints ${serial}, remakes the job
 * from the block's first number when needed, and keeps the block in block_. jobEnded then gives
 * that block back if nothing of the job was sent.
 */
#include "editor/numbering/numbering_room.h"

#include "editor/common/background_work.h"
#include "editor/common/edited_layout.h"
#include "editor/history/layout_history.h"
#include "editor/window/editor_settings.h"
#include "model/system_placeholder.h"
#include "printer/print_route.h"

#include <QWidget>

#include <algorithm>
#include <memory>

namespace ombrel::editor {

namespace {

// True when any row's text holds the serial placeholder; only such layouts take numbers from the
// counter.
bool printsSerial(const model::TicketLayout& layout)
{
    return std::any_of(layout.rows.begin(), layout.rows.end(),
                       [](const model::FieldRow& row) { return model::holdsSerial(row.msg); });
}

} // namespace

NumberingRoom::NumberingRoom(EditedLayout& edited, LayoutHistory& history, EditorSettings* kept,
                             QWidget* window)
    : QObject(window), edited_(edited), history_(history), kept_(kept), window_(window)
{
    // With no settings object, the counter starts unset and lasts only for this run.
    if (kept_) {
        counter_ = kept_->sharedCounter().value_or(SharedCounter{});
    }
}

void NumberingRoom::present()
{
    // The dialog is made on first use, parented to the window, and kept with its connection to
    // apply for later openings.
    if (!dialog_) {
        dialog_ = new NumberingDialog(window_);
        connect(dialog_, &NumberingDialog::chosen, this, &NumberingRoom::apply);
    }
    dialog_->present({edited_.layout().serial, counter_});
}

void NumberingRoom::apply(const NumberingChoice& choice)
{
    // The counter and the serial are handled separately: a change to the counter alone adds no
    // history step and asks for no repaint.
    if (choice.counter != counter_) {
        counter_ = choice.counter;
        if (kept_) {
            kept_->setSharedCounter(counter_);
            // A non-empty result is the reason the setting could not be stored; the counter still
            // applies in memory for this run.
            const QString kept = kept_->sync();
            if (!kept.isEmpty())
                edited_.say(
                    QStringLiteral("The shared counter is set for this run, but %1.").arg(kept));
        }
    }
    // An unchanged serial leaves the layout alone, so pressing OK with no change adds no history
    // step.
    if (choice.serial == edited_.layout().serial)
        return;
    // The serial makes a step of its own in the history; the pass records it.
    history_.nameNextStep(QStringLiteral("Numbering"));
    // Written to the record before the repaint request, because the pass reads the record.
    edited_.record().serial = choice.serial;
    edited_.requestRepaint();
}

bool NumberingRoom::numbersFromCounter(const model::TicketLayout& layout) const
{
    return counter_.isSet() && printsSerial(layout);
}

std::optional<NumberingRoom::Job> NumberingRoom::numberJob(const model::PrintJob& job,
                                                           const model::TicketLayout& made_from,
                                                           const JobMaker& remake)
{
    // A block still held from an earlier job is dropped here without being given back, and a job
    // that fails below leaves none for jobEnded.
    block_.reset();
    if (!numbersFromCounter(made_from))
        return Job{job, made_from};
    const auto tickets = static_cast<std::int64_t>(job.ticketCount());
    QString problem;
    // The layout's own next number counts only when the counter does not exist yet; an existing
    // counter sets the first number itself.
    std::optional<CounterBlock> block = CounterBlock::reserve(
        window_, counter_, made_from.serial.next, tickets, made_from.serial.step, problem);
    if (!block) {
        edited_.say(problem.isEmpty() ? QStringLiteral("Nothing was sent: taking the serial "
                                                       "numbers from the shared counter was "
                                                       "cancelled.")
                                      : problem);
        return std::nullopt;
    }
    auto numbered = std::make_shared<Job>();
    numbered->made_from = made_from;
    // Example: the layout's next is 1 and the counter stands at 1042, so next becomes 1042 and the
    // job is made again; a block that starts at 1 leaves the job as it was given.
    numbered->made_from.serial.next = block->first();
    numbered->serial_from_counter = true;
    if (numbered->made_from.serial == made_from.serial) {
        numbered->job = job;
    } else {
        std::string failure;
        const bool made = runInBackground(
            window_, QStringLiteral("Numbering the job from %1\u2026").arg(block->first()),
            [numbered, remake](WorkProgress&) { numbered->job = remake(numbered->made_from); },
            &failure);
        // Cancelled or failed: the block goes back at once, and the gap text ends the message;
        // that text is empty when the numbers went back.
        if (!made || !failure.empty()) {
            const QString gap = block->giveBack(window_);
            edited_.say(QStringLiteral("Nothing was sent: the job could not be numbered from "
                                       "the shared counter%1. %2")
                            .arg(failure.empty()
                                     ? QString()
                                     : QStringLiteral(" (%1)").arg(QString::fromStdString(failure)),
                                 gap));
            return std::nullopt;
        }
    }
    // Kept only for a job that is about to be sent, until jobEnded.
    block_ = std::move(block);
    return std::move(*numbered);
}

void NumberingRoom::jobEnded(const printer::JobOutcome& outcome)
{
    if (!block_)
        return;
    // Moved out and cleared first, so block_ is empty whatever giveBack reports.
    const CounterBlock block = std::move(*block_);
    block_.reset();
    // Some of a job that stopped part-way may have printed: its numbers are kept.
    if (outcome.result == printer::JobOutcome::Result::Delivered || outcome.bytes_sent > 0)
        return;
    // Reached only when the job was not delivered and no bytes were sent.
    const QString gap = block.giveBack(window_);
    if (!gap.isEmpty())
        edited_.say(outcome.message.isEmpty() ? gap : outcome.message + QLatin1Char(' ') + gap);
}

} // namespace ombrel::editor
