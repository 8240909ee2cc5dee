#pragma once

#include "model/print_job.h"
#include "print_route.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstddef>
#include <deque>

class QAbstractSocket;

namespace ombrel::printer {

// Streams print jobs into a connected socket as fast as the socket drains, so that the event
// loop keeps running while a large job goes out and no more than a few megabytes wait in the
// socket's buffer. The job's graphic pieces are read where they are held; nothing is copied
// once per copy. Jobs go out one after the other in the order they were given.
//
// A job is done when the printer's end of the connection has acknowledged its last byte,
// not when the last byte was handed to the system: a printer that hangs up, stops reading
// or is stopped on purpose leaves the job cut, and the outcome says how far it got.
class PrintJobWriter : public QObject
{
    Q_OBJECT

public:
    // The socket's buffer is topped up to this many bytes.
    static constexpr qint64 kQueuedBytes = 4 << 20;
    // How often the progress of a job going out is measured.
    static constexpr int kProgressIntervalMs = 50;

    // How a job ended.
    enum class Ending
    {
        Whole,            // the printer acknowledged every byte
        ConnectionEnded,  // the printer hung up or the connection failed
        StoppedOnPurpose, // the job was stopped while it went out
        Stalled,          // the job was stopped because the printer took nothing for a while
    };

    explicit PrintJobWriter(QAbstractSocket& socket, QObject* parent = nullptr);

    // Takes the job as it stands now; later changes of the caller's job do not reach the
    // printer. Outcomes follow in the order the jobs were given.
    void write(model::PrintJob job);

    // Ends every job in hand and closes the connection: what the socket has not sent yet is
    // thrown away, so that the printer receives no further byte of them. Their outcomes
    // follow, with `why` (StoppedOnPurpose or Stalled).
    void stop(Ending why);

    // After this long without progress, stalled(true) is emitted; 0 never.
    void setStallTime(int milliseconds) { stall_time_ms_ = milliseconds; }
    int stallTime() const { return stall_time_ms_; }

    bool busy() const { return !jobs_.empty(); }

signals:
    // Bytes of the oldest job in hand that the printer has acknowledged.
    void progress(qint64 bytes_sent, qint64 bytes_total);
    // No progress for the stall time (true), or progress again after that (false).
    void stalled(bool stalled);
    // A job is done with. The message is left to the caller, who says it in the words of
    // its route.
    void jobFinished(const ombrel::printer::JobOutcome& outcome, Ending ending);

private:
    struct JobInHand
    {
        model::PrintJob job;
        qint64 start = 0; // where its first byte lies in the connection's stream
        qint64 end() const { return start + static_cast<qint64>(job.size()); }
    };

    void pump();
    void measure();
    void followProgress();
    void finishAcknowledgedJobs();
    void checkForStall();
    void end(Ending why);
    static JobOutcome outcomeOf(const JobInHand& job, qint64 stream_acknowledged,
                                qint64 stream_on_wire);

    QAbstractSocket& socket_;
    std::deque<JobInHand> jobs_;
    std::size_t writing_ = 0; // the job being handed over: an index into jobs_
    std::size_t piece_ = 0;   // its chunk that goes out next
    std::size_t offset_ = 0;  // bytes of that piece already handed over
    // The connection's stream: bytes handed to the socket, on the wire (at most what the
    // printer has), and acknowledged by the printer's end.
    qint64 handed_over_ = 0;
    qint64 on_wire_ = 0;
    qint64 acknowledged_ = 0;
    bool pumping_ = false;

    QTimer progress_timer_;
    QElapsedTimer since_progress_;
    qint64 acknowledged_when_checked_ = 0;
    int stall_time_ms_ = 0;
    bool stalled_ = false;
};

} // namespace ombrel::printer
