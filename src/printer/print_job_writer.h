#pragma once

#include "model/print_job.h"
#include "print_route.h"

#include <QObject>

#include <cstddef>
#include <deque>

class QAbstractSocket;

namespace ombrel::printer {

// Streams print jobs into a connected socket as fast as the socket drains, so that the event
// loop keeps running while a large job goes out and no more than a few megabytes wait in the
// socket's buffer. The job's graphic pieces are read where they are held; nothing is copied
// once per copy. Jobs go out one after the other in the order they were given.
class PrintJobWriter : public QObject
{
    Q_OBJECT

public:
    // The socket's buffer is topped up to this many bytes.
    static constexpr qint64 kQueuedBytes = 4 << 20;

    explicit PrintJobWriter(QAbstractSocket& socket, QObject* parent = nullptr);

    // Takes the job as it stands now; later changes of the caller's job do not reach the
    // printer. An empty job writes nothing.
    void write(model::PrintJob job);

    // Drops every byte not yet handed to the socket.
    void stop();

    bool busy() const { return !jobs_.empty(); }
    // Bytes of the jobs in hand that the socket has not taken yet.
    qint64 bytesNotHandedOver() const;

signals:
    // Every byte of a job has been handed to the socket.
    void jobWritten();
    // The connection ended or was closed before the jobs in hand were handed over.
    void stopped(qint64 bytes_dropped);
    // A job is done with: handed over whole, or stopped with the counts of what went out.
    // The message is left to the caller, who knows why a job stopped.
    void jobFinished(const ombrel::printer::JobOutcome& outcome);

private:
    void pump();
    void onStateChanged();
    void finishJob();
    static JobOutcome outcomeOf(const model::PrintJob& job, qint64 bytes_sent);

    QAbstractSocket& socket_;
    std::deque<model::PrintJob> jobs_;
    std::size_t piece_ = 0;  // piece of the first job that goes out next
    std::size_t offset_ = 0; // bytes of that piece already handed over
    qint64 handed_over_ = 0; // bytes of the first job already handed over
    bool pumping_ = false;
};

} // namespace ombrel::printer
