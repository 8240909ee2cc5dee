// Closing the window while a job still goes out to the printer or is still being handed to
// a print queue: the window asks whether to wait for the job (and close when it has gone
// out), stop it and quit, or stay. Closing never cuts a job without a word.

#include "editor/printing/printing_room.h"

#include "editor/common/dialogs.h"
#include "editor/common/edited_layout.h"

#include "printer/network_outcome_text.h"
#include "printer/print_queue_route.h"
#include "printer/printer_link.h"

#include <QTimer>

namespace ombrel::editor {

namespace {

using printer::countText;

enum Answer
{
    WaitForTheJob,
    StopAndQuit,
    StayOpen,
};

} // namespace

bool PrintingRoom::jobsGoingOut() const
{
    return printer_->isSending() || queue_route_->isSending();
}

bool PrintingRoom::mayCloseWhileJobGoesOut()
{
    if (!jobsGoingOut())
        return true;
    const std::optional<int> answer =
        dialogs_.askQuestion(window_, QStringLiteral("A job is going out"), closeQuestion(),
                             {QStringLiteral("Wait for the job"),
                              QStringLiteral("Stop it and quit"), QStringLiteral("Cancel")});
    const int given = answer.value_or(StayOpen);
    if (given == StayOpen) {
        close_when_jobs_end_ = false;
        return false;
    }
    // The job may have ended while the question was open.
    if (!jobsGoingOut())
        return true;
    if (given == StopAndQuit) {
        stopJobsForQuitting();
        return true;
    }
    close_when_jobs_end_ = true;
    edited_.say(
        QStringLiteral("Waiting for the job to go out: the window closes once it has. Close "
                       "the window again to stop the job instead."));
    return false;
}

QString PrintingRoom::closeQuestion() const
{
    QStringList lines;
    if (printer_->isSending()) {
        const auto reached = static_cast<qint64>(
            sending_.ticketsWithin(static_cast<std::size_t>(std::max<qint64>(bytes_reached_, 0))));
        lines << QStringLiteral("A job is going out to the printer at %1: %2 of its %3 tickets "
                                "have reached the printer so far.")
                     .arg(printer_->remoteAddress(), countText(reached),
                          countText(static_cast<qint64>(sending_.ticketCount())));
    }
    if (queue_route_->isSending())
        lines << QStringLiteral("A job is being handed to the print queue \"%1\": %2 of its "
                                "%3 bytes so far.")
                     .arg(queue_route_->settings().queue, countText(queue_bytes_handed_),
                          countText(queue_bytes_total_));
    lines << QString()
          << QStringLiteral("Wait for the job: the window closes once the job has gone out.")
          << QStringLiteral("Stop it and quit: the job stops now and the printer gets nothing "
                            "more of it.")
          << QStringLiteral("Cancel: the window stays open and the job goes on.");
    return lines.join(QLatin1Char('\n'));
}

// The printer's connection is reset, as "connect IP" does during a job; a queue's hand-over
// is given up when the window goes. What reached the printer is said before the window
// closes.
void PrintingRoom::stopJobsForQuitting()
{
    close_when_jobs_end_ = false;
    quitting_ = true;
    QStringList said;
    if (printer_->isSending()) {
        printer_->flushAndClose();
        said << last_network_outcome_;
    }
    if (queue_route_->isSending())
        said << QStringLiteral("The hand-over to the print queue \"%1\" stopped after %2 of %3 "
                               "bytes; a job the queue did not take whole prints nothing.")
                    .arg(queue_route_->settings().queue, countText(queue_bytes_handed_),
                         countText(queue_bytes_total_));
    const QString message = said.join(QLatin1Char('\n'));
    edited_.say(message);
    dialogs_.showMessage(window_, QStringLiteral("Job stopped"), message);
}

// A job has ended while the window waited to close: it closes when every job has gone out
// whole. A job that did not stays in view with the window, which then says so.
void PrintingRoom::closeWhenJobsHaveEnded(const printer::JobOutcome& outcome)
{
    if (!close_when_jobs_end_)
        return;
    if (outcome.result != printer::JobOutcome::Result::Delivered) {
        close_when_jobs_end_ = false;
        QMetaObject::invokeMethod(
            this,
            [this, message = outcome.message] {
                dialogs_.showError(window_, QStringLiteral("The window stays open"),
                                   QStringLiteral("The job did not go out whole, so the "
                                                  "window stays open.\n%1")
                                       .arg(message));
            },
            Qt::QueuedConnection);
        return;
    }
    // Closed once the route that reported has returned.
    QTimer::singleShot(0, this, [this] {
        if (close_when_jobs_end_ && !jobsGoingOut())
            emit closeWanted();
    });
}

} // namespace ombrel::editor
