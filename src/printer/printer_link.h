#pragma once

#include "model/print_job.h"
#include "print_job_writer.h"
#include "print_route.h"
#include "printer_address.h"
#include "printer_port.h"

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <optional>

namespace ombrel::printer {

// The network route to the printer: the socket `TCPSocket1`, the address it was last
// pointed at, the last error, and the jobs going out. Everything runs on the GUI thread
// and nothing here waits for the network.
//
// A printer may end an idle connection at any time, to serve another client or after a
// timeout of its own. A job sent after that waits while the link connects again, and goes
// out once connected; a printer that cannot be reached then leaves it unsent.
class PrinterLink : public PrintRoute
{
    Q_OBJECT

public:
    // How long a job that found the connection ended by the printer waits for the new
    // connection before it is left unsent.
    static constexpr int kReconnectTimeMs = 10000;

    // `fallback_address` is used when the address field is empty. The port is the printer
    // port; only tests pass another one.
    explicit PrinterLink(QString fallback_address, QObject* parent = nullptr,
                         quint16 port = kPrinterPort);
    ~PrinterLink() override;

    void setFallbackAddress(const QString& address) { fallback_address_ = address; }
    const QString& fallbackAddress() const { return fallback_address_; }
    quint16 port() const { return port_; }

    // Open_TCP: points the socket at `typed_address` (the fallback address when it is
    // empty), starts connecting without waiting, pauses for a count of 9999, flushes, and
    // returns the colour for the address field. A connection still being set up counts as
    // not connected. The address may name its port (HOST:PORT, [IPv6]:PORT); without one
    // the link's port is used. A malformed address starts no attempt: addressProblem()
    // says what is wrong with it.
    std::uint32_t openTcp(const QString& typed_address);

    // The first two steps of "connect IP": send what the socket can take now, then close,
    // so that the socket is closed when this returns. A job still going out is stopped on
    // purpose first: the printer gets nothing more of it, and its outcome says how far it
    // got.
    void flushAndClose();

    // Stops the jobs going out; the printer gets nothing more of them and the connection
    // closes. `why` is StoppedOnPurpose, or Stalled for a caller that gives up on a printer
    // that takes nothing.
    void stopSending(PrintJobWriter::Ending why);

    // After this long without progress of a job going out, stalled(true) is emitted; 0 never.
    void setStallTime(int milliseconds) { writer_.setStallTime(milliseconds); }
    void setReconnectTime(int milliseconds) { reconnect_timer_.setInterval(milliseconds); }
    int reconnectTime() const { return reconnect_timer_.interval(); }

    // The print button's new attempt, with the address the socket already holds. An attempt
    // still under way is left to finish.
    void reconnect();

    // Writes the job to the printer and flushes; returns at once while the job streams out
    // behind any job still going out. The link keeps the job until it is out; a copy of a
    // job shares its pieces, so handing it over costs nothing.
    // When the printer (or the network) ended the last connection, the link connects again
    // with the address the socket holds and sends the job once connected: reconnecting()
    // says so. When that attempt fails or takes longer than the reconnect time, the job is
    // not sent and finished() says so.
    // Without a connection otherwise nothing is sent or queued: finished() says so at once,
    // and a new connection attempt starts with the address the socket holds.
    void send(const model::PrintJob& job) override;

    // Lets the socket process what is pending now without waiting: bytes the printer sent
    // are discarded and queued bytes are handed to the network as far as it takes them.
    void poll();

    bool isConnected() const;
    // The address the socket was last pointed at, as typed; empty before the first Open_TCP.
    const QString& remoteAddress() const { return remote_address_; }
    // What is wrong with that address, in words; empty when it is well formed.
    const QString& addressProblem() const { return address_problem_; }
    int lastErrorCode() const { return last_error_code_; }
    QString lastErrorMessage() const;
    // A job waiting for the connection to come up again counts as going out.
    bool isSending() const override { return writer_.busy() || waiting_job_.has_value(); }

    QTcpSocket& socket() { return socket_; }

signals:
    // The connection is up.
    void connected();
    // The printer sent bytes; they have been discarded already.
    void dataAvailable();
    // The socket reported an error; lastErrorCode() holds its code. Delivered once the
    // socket has settled, so isConnected() already tells whether the connection survived.
    // When every receiver has returned, the link polls the socket once.
    void errorOccurred(int code);
    // A job found the connection ended by the printer; the link connects again to send it.
    void reconnecting();

private:
    void onSocketError(QAbstractSocket::SocketError error);
    void onJobFinished(JobOutcome outcome, PrintJobWriter::Ending ending);
    void discardIncoming();
    void startConnecting();
    void onConnected();
    void sendWhenReconnected(const model::PrintJob& job);
    void leaveWaitingJobUnsent();
    void stopWaitingJob(PrintJobWriter::Ending why);
    void reportNotConnected(const model::PrintJob& job);

    QTcpSocket socket_;
    PrintJobWriter writer_;
    QString fallback_address_;
    QString remote_address_;
    // Where remote_address_ leads; none when it is malformed.
    std::optional<PrinterAddress> target_;
    QString address_problem_;
    quint16 port_;
    int last_error_code_ = 0;
    // The last connection was up and ended without this side closing it.
    bool ended_by_printer_ = false;
    // A job that waits for the connection to come up again, and how long it may wait.
    std::optional<model::PrintJob> waiting_job_;
    QTimer reconnect_timer_;
};

} // namespace ombrel::printer
