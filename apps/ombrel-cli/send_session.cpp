/*
 * Sends a ticket run's jobs through a print route and turns the route's reports into an optional
 * CLI error. send() calls feed() to make jobs and hand them to the route until about kBytesInHand
 * bytes wait. It then runs a local event loop. Each finished() report removes the oldest job from
 * in_hand_ and, when that job was delivered, calls feed() again, so making and sending interleave.
 * The first job not delivered, or a CliError thrown while making jobs, stops the feeding. end()
 * quits the loop once no sent job is left unreported.
 */
#include "send_session.h"

namespace ombrel::cli {

using printer::JobOutcome;

SendSession::SendSession(printer::PrintRoute& route, std::function<void()> stopSending,
                         TicketRun& run, QString destination)
    : route_(route), stop_sending_(std::move(stopSending)), run_(run),
      destination_(std::move(destination)), progress_("ombrel-cli send")
{
    connect(&route_, &printer::PrintRoute::finished, this, &SendSession::onFinished);
    connect(&route_, &printer::PrintRoute::progress, this, &SendSession::onProgress);
    // A stalled route is told to give up; the finished() it must then emit records the failure
    // through onFinished().
    connect(&route_, &printer::PrintRoute::stalled, this, [this](bool stalled) {
        if (stalled)
            stop_sending_();
    });
}

std::optional<CliError> SendSession::send()
{
    feed();
    // feed() can already leave the session done, for a run with no jobs or a route that reported
    // at once. end() quits only a running loop, so exec() is entered only while something is still
    // awaited.
    if (!done())
        loop_.exec();
    progress_.clear();
    if (error_)
        return error_;
    if (!failure_)
        return std::nullopt;

    const JobOutcome& outcome = *failure_;
    // Example: NotConnected with no ticket delivered and no byte sent gives kNoPrinter; Failed
    // after one job delivered gives kJobCut, since part of the run may have printed.
    const bool nothingSent = outcome.result == JobOutcome::Result::NotConnected ||
                             outcome.result == JobOutcome::Result::Failed;
    QString message = destination_ + ": " + outcome.message;
    if (run_.passCount() > 1 || tickets_delivered_ > 0)
        message += QStringLiteral("\nBefore that job, the printer took %1 of the run's %2 "
                                  "tickets whole.")
                       .arg(countText(tickets_delivered_), countText(run_.ticketCount()));
    const bool anySent = tickets_delivered_ > 0 || outcome.bytes_sent > 0;
    return CliError{nothingSent && !anySent ? kNoPrinter : kJobCut, message};
}

// Makes and hands over jobs while the route holds few bytes.
void SendSession::feed()
{
    // route_.send() may emit finished() at once, and onFinished() then calls feed() again. This
    // guard makes that inner call return, and the outer loop goes on with in_hand_ already
    // updated.
    if (feeding_)
        return;
    feeding_ = true;
    try {
        // At least one job is always in hand, even one larger than kBytesInHand. With jobs of 3
        // MiB, three are sent (0, 3 and 6 MiB are below 8 MiB), and then 9 MiB stops the loop.
        while (!run_out_ && !failure_ && (in_hand_.empty() || bytes_in_hand_ < kBytesInHand)) {
            if (!run_.next()) {
                run_out_ = true;
                break;
            }
            model::PrintJob job = run_.runPass().print_info;
            if (job.empty())
                continue; // a record that asks for no tickets
            bytes_in_hand_ += static_cast<qint64>(job.size());
            in_hand_.push_back(job);
            // The route may report at once (no connection): in_hand_ is already right.
            route_.send(job);
        }
    } catch (const CliError& error) {
        // run_.next() throws when a record no longer passes its check. The jobs already sent are
        // stopped, and done() waits for their reports.
        error_ = error;
        run_out_ = true;
        if (!in_hand_.empty())
            stop_sending_();
    }
    feeding_ = false;
    end();
}

void SendSession::onFinished(const JobOutcome& outcome)
{
    if (in_hand_.empty())
        return;
    bytes_in_hand_ -= static_cast<qint64>(in_hand_.front().size());
    in_hand_.pop_front();
    // After a failure, later delivered reports are still taken off in_hand_, but their tickets are
    // not counted and no more jobs are made.
    if (outcome.result == JobOutcome::Result::Delivered && !failure_) {
        tickets_delivered_ += outcome.tickets_total;
        showProgress(0);
        feed();
        return;
    }
    // The first job that did not go out whole says what happened; the ones behind it end
    // with it.
    if (!failure_) {
        failure_ = outcome;
        if (!in_hand_.empty())
            stop_sending_();
    }
    end();
}

void SendSession::onProgress(qint64 bytes_sent, qint64)
{
    showProgress(bytes_sent);
}

void SendSession::showProgress(qint64 front_bytes_sent)
{
    if (!progress_.due())
        return;
    // Only whole tickets of the oldest job count, found from its bytes sent; a call from
    // onFinished() passes 0.
    const qint64 front = in_hand_.empty() ? 0
                                          : static_cast<qint64>(in_hand_.front().ticketsWithin(
                                                static_cast<std::size_t>(front_bytes_sent)));
    progress_.show(QStringLiteral("%1 of %2 tickets taken by the printer")
                       .arg(countText(tickets_delivered_ + front), countText(run_.ticketCount())));
}

bool SendSession::done() const
{
    // Even after a failure or an error, every sent job must report before the session ends.
    return in_hand_.empty() && (run_out_ || failure_ || error_);
}

void SendSession::end()
{
    if (done() && loop_.isRunning())
        loop_.quit();
}

} // namespace ombrel::cli
