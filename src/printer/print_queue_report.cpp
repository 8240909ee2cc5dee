/*
 * Maps a CUPS queue report onto the JobOutcome that all print routes report, keeping the report's
 * message and job id.
 */
#include "print_queue_report.h"

namespace ombrel::printer {

JobOutcome jobOutcomeOf(const PrintQueueReport& report, const model::PrintJob& job)
{
    using Result = PrintQueueReport::Result;
    JobOutcome outcome;
    outcome.message = report.message;
    outcome.bytes_total = static_cast<qint64>(job.size());
    outcome.tickets_total = static_cast<qint64>(job.ticketCount());
    outcome.queue_job_id = report.job_id;
    switch (report.result) {
    // Whenever CUPS holds the job, the whole job counts as sent.
    case Result::Queued:
    case Result::Held:
    case Result::Completed:
        outcome.result = JobOutcome::Result::Delivered;
        outcome.bytes_sent = outcome.bytes_total;
        outcome.tickets_sent = outcome.tickets_total;
        break;
    case Result::NoServer:
        outcome.result = JobOutcome::Result::NotConnected;
        break;
    case Result::Failed:
        // Part of the job went over before the connection broke; CUPS prints none of it.
        if (report.bytes_sent > 0 && report.bytes_sent < outcome.bytes_total) {
            outcome.result = JobOutcome::Result::Cut;
            outcome.bytes_sent = report.bytes_sent;
            outcome.tickets_sent =
                static_cast<qint64>(job.ticketsWithin(static_cast<std::size_t>(report.bytes_sent)));
        } else {
            outcome.result = JobOutcome::Result::Failed;
        }
        break;
    // Aborted, Cancelled, UnknownQueue, NotAccepting and NotAllowed all become Failed, with the
    // report's message kept.
    default:
        outcome.result = JobOutcome::Result::Failed;
        break;
    }
    return outcome;
}

} // namespace ombrel::printer
