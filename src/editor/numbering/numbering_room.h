#pragma once

#include "editor/numbering/counter_block.h"
#include "editor/numbering/numbering_dialog.h"
#include "model/print_job.h"
#include "model/ticket_layout.h"

#include <QObject>

#include <functional>
#include <optional>

namespace ombrel::printer {
struct JobOutcome;
}

namespace ombrel::editor {

class EditedLayout;
class EditorSettings;
class LayoutHistory;

// The serial numbers of the window's jobs: "Numbering…" sets the layout's next number and
// step (an edit of the layout, one step of its history) and the machine's shared counter;
// with a counter set, each job of a layout that prints ${serial} takes its block of numbers
// from it before it is sent, and gives them back when nothing of it left.
class NumberingRoom : public QObject
{
    Q_OBJECT

public:
    // `kept` holds the shared counter between runs; without it, the counter lasts for the
    // run. `window` is where the dialog and the database work's progress show.
    NumberingRoom(EditedLayout& edited, LayoutHistory& history, EditorSettings* kept,
                  QWidget* window);

    // "Numbering…"
    void present();
    void apply(const NumberingChoice& choice);

    const SharedCounter& sharedCounter() const { return counter_; }
    // True when a job made from `layout` takes its serials from the shared counter.
    bool numbersFromCounter(const model::TicketLayout& layout) const;

    // A job ready to go out, and the layout it was made from.
    struct Job
    {
        model::PrintJob job;
        model::TicketLayout made_from;
        bool serial_from_counter = false; // numbered from a block of the shared counter
    };
    // Makes the job again from a layout; runs beside the window, so it holds what it uses.
    using JobMaker = std::function<model::PrintJob(const model::TicketLayout&)>;

    // The job to send: `job` as it is when no counter is set or the layout prints no serial;
    // otherwise made again by `remake` from the first number of a block taken from the
    // counter for its tickets. Nothing when the block could not be taken (said on the status
    // line) or the user cancelled: nothing is then sent.
    std::optional<Job> numberJob(const model::PrintJob& job, const model::TicketLayout& made_from,
                                 const JobMaker& remake);
    // The job last numbered ended: its block goes back when nothing of it left.
    void jobEnded(const printer::JobOutcome& outcome);

private:
    EditedLayout& edited_;
    LayoutHistory& history_;
    EditorSettings* kept_;
    QWidget* window_;
    NumberingDialog* dialog_ = nullptr;
    SharedCounter counter_;
    // The block of the job going out, until it ends.
    std::optional<CounterBlock> block_;
};

} // namespace ombrel::editor
