#pragma once

#include "cancel_flag.h"
#include "model/print_job.h"
#include "print_queue_listing.h"
#include "print_queue_report.h"
#include "print_queue_settings.h"

#include <QtGlobal>

#include <functional>

namespace ombrel::printer {

// The print queues of a CUPS server, through libcups, in calls that block until the server
// has answered or the timeouts run out. A program without a window calls them directly:
//
//     PrintQueueSettings settings;
//     settings.queue = "front-desk";
//     settings.wait_until_done = true;
//     PrintQueueReport report = PrintQueueClient(settings).send(job);
//
// The window runs them on a worker thread (PrintQueueRoute, PrintQueueLister). Any thread
// may call them; each call opens its own connection and points the calling thread's libcups
// server at the one in the settings (libcups keeps that setting per thread).
class PrintQueueClient
{
public:
    // Bytes of the job that the server has taken so far, and the job's size.
    using Progress = std::function<void(qint64 bytes_sent, qint64 bytes_total)>;
    // While a job is waited for: what the queue says of it and of its printer, at every look.
    using Waiting = std::function<void(const QString& what_the_queue_says)>;

    // When `cancel` is given, raising it from another thread makes a call give up within a
    // quarter of a second and say so.
    explicit PrintQueueClient(PrintQueueSettings settings, CancelFlag* cancel = nullptr);

    // The queues the server knows (printers and classes), the default queue first.
    PrintQueueListing listQueues() const;

    // Hands the job's bytes to the queue unchanged: a raw document (no filters) with the
    // settings' title, streamed piece by piece without joining the pieces. The copies are
    // inside the job; CUPS is asked for one. The report says whether the job is queued or
    // held (the queue is stopped), or why CUPS did not take it; with `wait_until_done` the
    // call returns once CUPS reports the job completed, aborted or cancelled instead, or
    // once the settings' wait_limit has passed (the report then stays Queued and says what
    // the queue last said).
    PrintQueueReport send(const model::PrintJob& job, const Progress& progress = {},
                          const Waiting& waiting = {}) const;

    // The next part of a job made while it is sent (a merge's records, one after the
    // other): puts it into `part` and says Made, or says Done after the last part, or
    // Failed when the part cannot be made; the job is then withdrawn.
    enum class NextPart
    {
        Made,
        Done,
        Failed,
    };
    using JobParts = std::function<NextPart(model::PrintJob& part)>;

    // Hands all parts to the queue as one job, each part made when the one before has gone
    // over, so that a job of any length holds one part at a time. Progress is told with a
    // total of 0: the size is not known before the end.
    PrintQueueReport send(const JobParts& parts, const Progress& progress = {},
                          const Waiting& waiting = {}) const;

private:
    // Sends `part` and the parts `next` makes (none when it is empty) as one job of `total`
    // bytes (0: not known).
    PrintQueueReport sendParts(model::PrintJob& part, const JobParts& next, qint64 total,
                               const Progress& progress, const Waiting& waiting) const;

    PrintQueueSettings settings_;
    CancelFlag* cancel_;
};

} // namespace ombrel::printer
