/*
 * Sends a job by the print-dialog route: the caller's dialog sets up a printer object,
 * printJobAsText draws the job on it, and finished reports an outcome whose totals come from the
 * job. started is emitted only after the dialog is accepted, so a cancelled job gets finished
 * without started.
 */
#include "text_page_route.h"

#include "text_page_printer.h"

#include <QPrinter>

namespace ombrel::printer {

TextPageRoute::TextPageRoute(PageDialog dialog, QObject* parent)
    : PrintRoute(parent), dialog_(std::move(dialog))
{}

void TextPageRoute::send(const model::PrintJob& job)
{
    JobOutcome outcome;
    outcome.bytes_total = static_cast<qint64>(job.size());
    outcome.tickets_total = static_cast<qint64>(job.ticketCount());
    // Each send sets up its own printer object; it lives only for this call.
    QPrinter page;
    if (!dialog_(page)) {
        outcome.result = JobOutcome::Result::Cancelled;
        outcome.message = QStringLiteral("Printing cancelled.");
        emit finished(outcome);
        return;
    }
    emit started();
    if (printJobAsText(job, page)) {
        outcome.result = JobOutcome::Result::Delivered;
        outcome.bytes_sent = outcome.bytes_total;
        outcome.tickets_sent = outcome.tickets_total;
        outcome.message = QStringLiteral("The job went to the printer chosen in the print "
                                         "dialog as a page of text.");
    } else {
        // The result, bytes_sent and tickets_sent are not set here, so they keep what JobOutcome
        // starts with.
        outcome.message = QStringLiteral("The printer chosen in the print dialog could not "
                                         "be started.");
    }
    emit finished(outcome);
}

} // namespace ombrel::printer
