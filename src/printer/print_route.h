#pragma once

#include "model/print_job.h"

#include <QMetaType>
#include <QObject>
#include <QString>

namespace ombrel::printer {

// What became of a job handed to a print route.
struct JobOutcome
{
    enum class Result
    {
        Delivered,    // the whole job went out
        Cut,          // the job stopped part-way (or before its first byte); see the counts
        NotConnected, // nothing went out: there is no connection to the printer
        Cancelled,    // nothing went out: the user cancelled
        Failed,       // nothing went out for another reason, which the message gives
    };

    Result result = Result::Failed;
    QString message; // what happened, in plain words for the user; may be empty
    qint64 bytes_total = 0;
    qint64 bytes_sent = 0; // at most this many bytes reached the printer
    qint64 tickets_total = 0;
    qint64 tickets_sent = 0; // whole tickets within bytes_sent
    int queue_job_id = 0;    // a print queue's number for the job, 0 for other routes
};

// A way to a printer: the network link, a page through the print dialog, a print queue.
// The window picks one and hands it the current job; a program without a window does the
// same and waits for finished().
class PrintRoute : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts sending the job and returns at once. finished() reports the outcome; a route
    // that can tell at once (no connection, a cancelled dialog) reports it before send()
    // returns.
    virtual void send(const model::PrintJob& job) = 0;

    // True while a job is still going out.
    virtual bool isSending() const { return false; }

signals:
    // The route took the job and has begun sending it.
    void started();
    // Bytes of the job going out that have reached the printer so far.
    void progress(qint64 bytes_sent, qint64 bytes_total);
    // The job has made no progress for a while (true), or moves again (false).
    void stalled(bool stalled);
    // The job is done with, one way or another.
    void finished(const ombrel::printer::JobOutcome& outcome);
};

} // namespace ombrel::printer

Q_DECLARE_METATYPE(ombrel::printer::JobOutcome)
