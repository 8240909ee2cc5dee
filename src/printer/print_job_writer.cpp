#include "print_job_writer.h"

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
    connect(&socket_, &QAbstractSocket::bytesWritten, this, &PrintJobWriter::pump);
    connect(&socket_, &QAbstractSocket::stateChanged, this, &PrintJobWriter::onStateChanged);
}

void PrintJobWriter::write(model::PrintJob job)
{
    if (job.empty())
        return;
    jobs_.push_back(std::move(job));
    if (socket_.state() != QAbstractSocket::ConnectedState) {
        stop();
        return;
    }
    pump();
}

void PrintJobWriter::stop()
{
    if (jobs_.empty())
        return;
    const qint64 dropped = bytesNotHandedOver();
    std::vector<JobOutcome> outcomes;
    for (const model::PrintJob& job : jobs_)
        outcomes.push_back(outcomeOf(job, outcomes.empty() ? handed_over_ : 0));
    jobs_.clear();
    piece_ = 0;
    offset_ = 0;
    handed_over_ = 0;
    emit stopped(dropped);
    for (const JobOutcome& outcome : outcomes)
        emit jobFinished(outcome);
}

JobOutcome PrintJobWriter::outcomeOf(const model::PrintJob& job, qint64 bytes_sent)
{
    JobOutcome outcome;
    outcome.bytes_total = static_cast<qint64>(job.size());
    outcome.bytes_sent = bytes_sent;
    outcome.tickets_total = static_cast<qint64>(job.ticketCount());
    outcome.tickets_sent =
        static_cast<qint64>(job.ticketsWithin(static_cast<std::size_t>(bytes_sent)));
    outcome.result =
        bytes_sent >= outcome.bytes_total ? JobOutcome::Result::Delivered : JobOutcome::Result::Cut;
    return outcome;
}

qint64 PrintJobWriter::bytesNotHandedOver() const
{
    qint64 total = -handed_over_;
    for (const model::PrintJob& job : jobs_)
        total += static_cast<qint64>(job.size());
    return total;
}

void PrintJobWriter::pump()
{
    // Writing can make the socket report written bytes at once; the outer call goes on.
    if (pumping_)
        return;
    pumping_ = true;
    while (!jobs_.empty() && socket_.state() == QAbstractSocket::ConnectedState) {
        const qint64 room = kQueuedBytes - socket_.bytesToWrite();
        if (room <= 0)
            break;
        const auto& pieces = jobs_.front().pieces();
        if (piece_ == pieces.size()) {
            finishJob();
            continue;
        }
        const std::string_view chunk = model::PrintJob::chunk(pieces[piece_]);
        const qint64 length =
            std::min({static_cast<qint64>(chunk.size() - offset_), room, kSliceBytes});
        const qint64 written = socket_.write(chunk.data() + offset_, length);
        if (written <= 0) {
            stop();
            break;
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

void PrintJobWriter::finishJob()
{
    const JobOutcome outcome = outcomeOf(jobs_.front(), handed_over_);
    jobs_.pop_front();
    piece_ = 0;
    offset_ = 0;
    handed_over_ = 0;
    emit jobWritten();
    emit jobFinished(outcome);
}

void PrintJobWriter::onStateChanged()
{
    if (socket_.state() != QAbstractSocket::ConnectedState)
        stop();
}

} // namespace ombrel::printer
