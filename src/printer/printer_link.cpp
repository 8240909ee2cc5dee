/*
 * Sends jobs to a printer over a direct TCP socket through a PrintJobWriter and reports each
 * outcome as PrintRoute signals. openTcp picks the address and starts connecting, and send writes
 * at once while connected. After the printer itself drops the link, one job is held while the link
 * reconnects; it goes out in onConnected, or is reported NotConnected when the reconnect timer
 * fires or the attempt fails.
 */
#include "printer_link.h"

#include "network_outcome_text.h"
#include "socket_error_code.h"
#include "socket_error_message.h"

#include "model/link_colours.h"

#include <QNetworkProxy>

namespace ombrel::printer {

namespace {

// Open_TCP's pause: a count from 1 to 9999 with nothing else done.
void countPause()
{
    // The empty statement that uses the counter keeps the compiler from dropping the loop.
    for (int i = 1; i <= 9999; ++i)
        asm volatile("" : : "r"(i));
}

} // namespace

PrinterLink::PrinterLink(QString fallback_address, QObject* parent, quint16 port)
    : PrintRoute(parent), socket_(this), writer_(socket_, this),
      fallback_address_(std::move(fallback_address)), port_(port)
{
    socket_.setObjectName(QStringLiteral("TCPSocket1"));
    // The printer is reached directly; a proxy from the environment must not intervene.
    socket_.setProxy(QNetworkProxy::NoProxy);
    connect(&socket_, &QTcpSocket::connected, this, &PrinterLink::onConnected);
    connect(&socket_, &QTcpSocket::readyRead, this, &PrinterLink::discardIncoming);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &PrinterLink::onSocketError);
    connect(&writer_, &PrintJobWriter::jobFinished, this, &PrinterLink::onJobFinished);
    connect(&writer_, &PrintJobWriter::progress, this, &PrintRoute::progress);
    connect(&writer_, &PrintJobWriter::stalled, this, &PrintRoute::stalled);
    reconnect_timer_.setSingleShot(true);
    reconnect_timer_.setInterval(kReconnectTimeMs);
    // When the reconnect wait runs out, the attempt is dropped and a waiting job is reported not
    // connected.
    connect(&reconnect_timer_, &QTimer::timeout, this, [this] {
        socket_.abort();
        leaveWaitingJobUnsent();
    });
}

PrinterLink::~PrinterLink()
{
    // The socket goes down after this object's own parts: it must not call back into them.
    socket_.disconnect();
    socket_.abort();
}

// An empty typed address falls back to the one given at construction; a bad address leaves target_
// empty with address_problem_ set, and then startConnecting does nothing.
std::uint32_t PrinterLink::openTcp(const QString& typed_address)
{
    remote_address_ = typed_address.isEmpty() ? fallback_address_ : typed_address;
    PrinterAddressReading reading = readPrinterAddress(remote_address_, port_);
    target_ = std::move(reading.address);
    address_problem_ = std::move(reading.problem);
    // The user chose this connection: a job waiting for the last one goes no further.
    stopWaitingJob(PrintJobWriter::Ending::StoppedOnPurpose);
    ended_by_printer_ = false;
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        socket_.abort();
    startConnecting();
    // The colour reflects the socket state after the pause; a connection made later is announced
    // by connected().
    countPause();
    socket_.flush();
    return isConnected() ? model::kLinkOpenedColour : model::kLinkDownColour;
}

// Stops any job under way or waiting as stopped on purpose and clears ended_by_printer_, so a
// later unconnected send is reported NotConnected rather than held for a reconnect.
void PrinterLink::flushAndClose()
{
    stopSending(PrintJobWriter::Ending::StoppedOnPurpose);
    ended_by_printer_ = false;
    socket_.flush();
    socket_.close();
    // With bytes still queued the socket would linger in its closing state and refuse the
    // next connection attempt.
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        socket_.abort();
}

// Starts a new attempt only when none is running or connected; a socket in any other state, such
// as closing, is aborted first.
void PrinterLink::reconnect()
{
    switch (socket_.state()) {
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
    case QAbstractSocket::ConnectedState:
        return;
    case QAbstractSocket::UnconnectedState:
        break;
    default:
        socket_.abort();
        break;
    }
    startConnecting();
}

void PrinterLink::send(const model::PrintJob& job)
{
    // An unconnected send is held for one reconnect only when the printer itself ended the link,
    // an address is known and no other job already waits; otherwise it fails at once.
    if (!isConnected()) {
        if (ended_by_printer_ && target_ && !waiting_job_)
            sendWhenReconnected(job);
        else
            reportNotConnected(job);
        return;
    }
    emit started();
    writer_.write(job);
    socket_.flush();
}

void PrinterLink::sendWhenReconnected(const model::PrintJob& job)
{
    ended_by_printer_ = false;
    waiting_job_ = job;
    reconnect();
    reconnect_timer_.start();
    emit reconnecting();
}

void PrinterLink::onConnected()
{
    ended_by_printer_ = false;
    emit connected();
    // connected() is emitted for every connection; a job is written only if one waits and the
    // socket is still connected when this runs.
    if (!waiting_job_ || !isConnected())
        return;
    reconnect_timer_.stop();
    const model::PrintJob job = std::move(*waiting_job_);
    waiting_job_.reset();
    emit started();
    writer_.write(job);
    socket_.flush();
}

void PrinterLink::leaveWaitingJobUnsent()
{
    reconnect_timer_.stop();
    if (!waiting_job_)
        return;
    const model::PrintJob job = std::move(*waiting_job_);
    waiting_job_.reset();
    reportNotConnected(job);
}

// Counts the job's bytes and tickets but none as sent, and starts a new attempt so that a later
// send may find the link up.
void PrinterLink::reportNotConnected(const model::PrintJob& job)
{
    JobOutcome outcome;
    outcome.result = JobOutcome::Result::NotConnected;
    outcome.bytes_total = static_cast<qint64>(job.size());
    outcome.tickets_total = static_cast<qint64>(job.ticketCount());
    outcome.message = QStringLiteral("can't connect to ethernet");
    reconnect();
    emit finished(outcome);
}

void PrinterLink::stopSending(PrintJobWriter::Ending why)
{
    stopWaitingJob(why);
    writer_.stop(why);
}

// A held job that is given up is reported Cut with nothing sent; its message comes from the ending
// reason and the writer's stall time.
void PrinterLink::stopWaitingJob(PrintJobWriter::Ending why)
{
    reconnect_timer_.stop();
    if (!waiting_job_)
        return;
    JobOutcome outcome;
    outcome.result = JobOutcome::Result::Cut;
    outcome.bytes_total = static_cast<qint64>(waiting_job_->size());
    outcome.tickets_total = static_cast<qint64>(waiting_job_->ticketCount());
    waiting_job_.reset();
    outcome.message = networkOutcomeText(outcome, why, writer_.stallTime());
    emit finished(outcome);
}

// The writer's outcome keeps its counts; only its message is rewritten here from how the job
// ended.
void PrinterLink::onJobFinished(JobOutcome outcome, PrintJobWriter::Ending ending)
{
    outcome.message = networkOutcomeText(outcome, ending, writer_.stallTime());
    emit finished(outcome);
}

void PrinterLink::poll()
{
    discardIncoming();
    if (isConnected())
        socket_.flush();
}

bool PrinterLink::isConnected() const
{
    return socket_.state() == QAbstractSocket::ConnectedState && !remote_address_.isEmpty();
}

QString PrinterLink::lastErrorMessage() const
{
    const std::string_view message = socketErrorMessage(last_error_code_);
    return QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
}

void PrinterLink::startConnecting()
{
    if (target_)
        socket_.connectToHost(target_->host, target_->port);
}

void PrinterLink::onSocketError(QAbstractSocket::SocketError error)
{
    // Read before the socket changes state, so a lost connection can be told from a failed
    // attempt.
    const bool was_connected = socket_.state() == QAbstractSocket::ConnectedState;
    last_error_code_ = socketErrorCode(error, was_connected);
    // Only a connection lost after it was up marks the printer as the one that ended it, which
    // lets the next send wait for a reconnect.
    if (was_connected && last_error_code_ == kConnectionLost)
        ended_by_printer_ = true;
    // An error of the attempt a waiting job started leaves the job unsent.
    const bool job_waited = waiting_job_.has_value() && !was_connected;
    // The socket reports an error before it drops the connection; the window hears of it
    // after the socket has settled.
    QMetaObject::invokeMethod(
        this,
        [this, code = last_error_code_, job_waited] {
            emit errorOccurred(code);
            if (job_waited && !isConnected())
                leaveWaitingJobUnsent();
            poll();
        },
        Qt::QueuedConnection);
}

// The printer's replies are not used: they are skipped so the read buffer does not grow, and
// dataAvailable() tells that some came.
void PrinterLink::discardIncoming()
{
    const qint64 available = socket_.bytesAvailable();
    if (available <= 0)
        return;
    socket_.skip(available);
    emit dataAvailable();
}

} // namespace ombrel::printer
