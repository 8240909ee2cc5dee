#include "print_job_writer.h"

#include "send_queue_probe.h"

#include <QAbstractSocket>

#include <algorithm>
#include <vector>

namespace ombrel::printer {

namespace {

// One write hands at most this much to the socket, so that a graphic of many megabytes
// never sits in the socket's buffer in one block.
constexpr qint64 kSliceBytes = 1 << 20;

} // namespace

PrintJobWriter::PrintJobWriter(QAbstractSocket& socket, QObject* parent)
    : QObject(parent), socket_(socket)
{
    progress_timer_.setInterval(kProgressIntervalMs);
    connect(&progress_timer_, &QTimer::timeout, this, &PrintJobWriter::followProgress);
    connect(&socket_, &QAbstractSocket::bytesWritten, this, &PrintJobWriter::pump);
    connect(&socket_, &QAbstractSocket::stateChanged, this, [this] {
        if (socket_.state() != QAbstractSocket::ConnectedState)
            end(Ending::ConnectionEnded);
    });
    // The socket reports an error while it still holds the connection: the last chance to
    // learn how much of the stream the printer had.
    connect(&socket_, &QAbstractSocket::errorOccurred, this, &PrintJobWriter::measure);
}

void PrintJobWriter::write(model::PrintJob job)
{
    const qint64 start = jobs_.empty() ? handed_over_ : jobs_.back().end();
    // An empty job is done at once, unless jobs before it are still going out: outcomes
    // come in the order the jobs were given.
    if (job.empty() && jobs_.empty()) {
        emit jobFinished(outcomeOf({std::move(job), start}, start, start), Ending::Whole);
        return;
    }
    jobs_.push_back({std::move(job), start});
    if (socket_.state() != QAbstractSocket::ConnectedState) {
        end(Ending::ConnectionEnded);
        return;
    }
    if (!progress_timer_.isActive()) {
        since_progress_.start();
        acknowledged_when_checked_ = acknowledged_;
        progress_timer_.start();
    }
    pump();
}

void PrintJobWriter::stop(Ending why)
{
    end(why);
}

// Ends the jobs in hand. Their outcomes are worked out and the writer is cleared before the
// connection is closed, since closing it reports the end of the connection again.
void PrintJobWriter::end(Ending why)
{
    if (jobs_.empty())
        return;
    const bool closing = why != Ending::ConnectionEnded;
    // Nothing more of the jobs may reach the printer: what the system still holds for the
    // connection is thrown away when it is closed below. Set before the measure, so that as
    // little as can be leaves between the measure and the close.
    if (closing)
        discardUnsentOnClose(socket_.socketDescriptor());
    measure();
    // A job the printer acknowledged whole is whole, however the connection ends after it;
    // every other one is cut, even when all its bytes left this machine.
    std::vector<std::pair<JobOutcome, Ending>> outcomes;
    for (const JobInHand& job : jobs_) {
        const JobOutcome outcome = outcomeOf(job, acknowledged_, on_wire_);
        outcomes.emplace_back(
            outcome, outcome.result == JobOutcome::Result::Delivered ? Ending::Whole : why);
    }
    jobs_.clear();
    writing_ = 0;
    piece_ = 0;
    offset_ = 0;
    handed_over_ = 0;
    on_wire_ = 0;
    acknowledged_ = 0;
    progress_timer_.stop();
    stalled_ = false;
    if (closing)
        socket_.abort();
    for (const auto& [outcome, ending] : outcomes)
        emit jobFinished(outcome, ending);
}

JobOutcome PrintJobWriter::outcomeOf(const JobInHand& job, qint64 stream_acknowledged,
                                     qint64 stream_on_wire)
{
    JobOutcome outcome;
    outcome.bytes_total = static_cast<qint64>(job.job.size());
    outcome.bytes_sent = std::clamp<qint64>(
        std::max(stream_on_wire, stream_acknowledged) - job.start, 0, outcome.bytes_total);
    outcome.tickets_total = static_cast<qint64>(job.job.ticketCount());
    outcome.tickets_sent =
        static_cast<qint64>(job.job.ticketsWithin(static_cast<std::size_t>(outcome.bytes_sent)));
    outcome.result =
        stream_acknowledged >= job.end() ? JobOutcome::Result::Delivered : JobOutcome::Result::Cut;
    return outcome;
}

void PrintJobWriter::pump()
{
    // Writing can make the socket report written bytes at once; the outer call goes on.
    if (pumping_)
        return;
    pumping_ = true;
    while (writing_ < jobs_.size() && socket_.state() == QAbstractSocket::ConnectedState) {
        const qint64 room = kQueuedBytes - socket_.bytesToWrite();
        if (room <= 0)
            break;
        const model::PrintJob& job = jobs_[writing_].job;
        if (piece_ == job.chunkCount()) {
            ++writing_;
            piece_ = 0;
            offset_ = 0;
            continue;
        }
        const std::string_view chunk = job.chunkAt(piece_);
        if (offset_ == chunk.size()) {
            ++piece_;
            offset_ = 0;
            continue;
        }
        const qint64 length =
            std::min({static_cast<qint64>(chunk.size() - offset_), room, kSliceBytes});
        const qint64 written = socket_.write(chunk.data() + offset_, length);
        if (written <= 0) {
            pumping_ = false;
            end(Ending::ConnectionEnded);
            return;
        }
        offset_ += static_cast<std::size_t>(written);
        handed_over_ += written;
        if (offset_ == chunk.size()) {
            ++piece_;
            offset_ = 0;
        }
    }
    pumping_ = false;
}

// Where the connection's stream stands. The system tells what it has not sent and what the
// printer has not acknowledged. Where it cannot (the connection is closing or reset), what
// left the socket's buffer counts as at most on the wire, and nothing more as acknowledged:
// a job is whole only when the printer's end said so.
void PrintJobWriter::measure()
{
    if (socket_.state() != QAbstractSocket::ConnectedState)
        return;
    const qint64 in_system = handed_over_ - socket_.bytesToWrite();
    if (const auto queue = probeSendQueue(socket_.socketDescriptor())) {
        on_wire_ = std::max(on_wire_, in_system - queue->unsent);
        acknowledged_ = std::max(acknowledged_, in_system - queue->unacknowledged);
    } else {
        on_wire_ = std::max(on_wire_, in_system);
    }
}

void PrintJobWriter::followProgress()
{
    measure();
    finishAcknowledgedJobs();
    checkForStall();
}

void PrintJobWriter::finishAcknowledgedJobs()
{
    const qint64 before = acknowledged_when_checked_;
    while (!jobs_.empty() && acknowledged_ >= jobs_.front().end()) {
        const JobOutcome outcome = outcomeOf(jobs_.front(), acknowledged_, on_wire_);
        jobs_.pop_front();
        writing_ = writing_ > 0 ? writing_ - 1 : 0;
        if (jobs_.empty())
            progress_timer_.stop();
        emit jobFinished(outcome, Ending::Whole);
    }
    if (!jobs_.empty() && acknowledged_ != before) {
        const JobInHand& front = jobs_.front();
        emit progress(std::max<qint64>(acknowledged_ - front.start, 0),
                      static_cast<qint64>(front.job.size()));
    }
}

void PrintJobWriter::checkForStall()
{
    if (jobs_.empty()) {
        stalled_ = false;
        return;
    }
    if (acknowledged_ != acknowledged_when_checked_) {
        acknowledged_when_checked_ = acknowledged_;
        since_progress_.restart();
        if (stalled_) {
            stalled_ = false;
            emit stalled(false);
        }
        return;
    }
    if (!stalled_ && stall_time_ms_ > 0 && since_progress_.elapsed() >= stall_time_ms_) {
        stalled_ = true;
        emit stalled(true);
    }
}

} // namespace ombrel::printer
