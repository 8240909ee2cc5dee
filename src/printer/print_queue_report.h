#pragma once

#include "model/print_job.h"
#include "print_route.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace ombrel::printer {

// What became of a job handed to a CUPS queue, with its words for the user.
struct PrintQueueReport
{
    enum class Result
    {
        // CUPS has the job (job_id names it):
        Queued,    // it prints when its turn comes
        Held,      // it waits: the queue is stopped, or the job is held
        Completed, // waited for: CUPS handed it to the printer whole
        Aborted,   // waited for: CUPS gave up on it (the printer could not be reached...)
        Cancelled, // waited for: someone cancelled it
                   // CUPS has no job:
        NoServer,     // no print server answers at the address
        UnknownQueue, // the server knows no queue of that name
        NotAccepting, // the queue refuses new jobs
        NotAllowed,   // the server does not let this user print there
        Failed,       // anything else; the message says what
    };

    Result result = Result::Failed;
    int job_id = 0;
    QString queue;
    // What happened, in plain words, naming the queue and the job.
    QString message;
    // Bytes of the job that CUPS took.
    qint64 bytes_sent = 0;

    // True when CUPS holds a job for this send, whatever became of it since.
    bool jobCreated() const { return job_id > 0; }
};

// The report in the terms every print route uses: the job reached CUPS (Delivered), no
// server answered (NotConnected), the connection broke while the job went over (Cut), or
// CUPS did not take it or gave up on it (Failed).
JobOutcome jobOutcomeOf(const PrintQueueReport& report, const model::PrintJob& job);

} // namespace ombrel::printer

Q_DECLARE_METATYPE(ombrel::printer::PrintQueueReport)
