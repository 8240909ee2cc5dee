#pragma once

#include "cli_error.h"
#include "progress_line.h"
#include "ticket_run.h"

#include "model/print_job.h"
#include "printer/print_route.h"

#include <QEventLoop>
#include <QObject>

#include <deque>
#include <functional>
#include <optional>

namespace ombrel::cli {

// Sends the jobs of a run through a print route, one job per pass, and waits until the route
// reports every one of them delivered, or one of them not. Jobs are made as the route takes
// them, so that no more than a few megabytes wait at a time, whatever the run's length. The
// route decides what "delivered" means; the network link says so only when the printer's end
// has acknowledged the job's last byte.
class SendSession : public QObject
{
    Q_OBJECT

public:
    // `stopSending` makes the route give up on a stalled job (the route's finished() must
    // follow); `destination` names the printer in messages.
    SendSession(printer::PrintRoute& route, std::function<void()> stopSending, TicketRun& run,
                QString destination);

    // Runs until the run is out or has failed: no error for a run whose every job was
    // delivered, else what went wrong (kJobCut when part of it may have printed, kNoPrinter
    // when nothing went out).
    std::optional<CliError> send();

    // The whole tickets that left for the printer: those of the jobs delivered and those
    // within the bytes a cut job sent (an upper bound of what printed).
    qint64 ticketsLeft() const
    {
        return tickets_delivered_ + (failure_ ? failure_->tickets_sent : 0);
    }

    // Made jobs wait to be taken up to this many bytes.
    static constexpr qint64 kBytesInHand = 8 << 20;

private:
    void feed();
    void onFinished(const printer::JobOutcome& outcome);
    void onProgress(qint64 bytes_sent, qint64 bytes_total);
    void showProgress(qint64 front_bytes_sent);
    bool done() const;
    void end();

    printer::PrintRoute& route_;
    std::function<void()> stop_sending_;
    TicketRun& run_;
    QString destination_;
    QEventLoop loop_;
    ProgressLine progress_;

    std::deque<model::PrintJob> in_hand_; // sent and not yet finished, oldest first
    qint64 bytes_in_hand_ = 0;
    bool run_out_ = false;
    bool feeding_ = false;
    qint64 tickets_delivered_ = 0;
    std::optional<printer::JobOutcome> failure_;
    std::optional<CliError> error_;
};

} // namespace ombrel::cli
