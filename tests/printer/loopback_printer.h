#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace ombrel::printer::test_support {

// A printer stand-in on 127.0.0.1 at a port of its own: it records what arrives and, when
// asked, talks back or hangs up part-way through a job.
class LoopbackPrinter : public QObject
{
    Q_OBJECT

public:
    struct Behaviour
    {
        QByteArray greeting;          // written once a connection is accepted
        QByteArray reply;             // written back after every read
        qint64 hang_up_after = -1;    // close the connection once this many bytes arrived
        bool hang_up_at_once = false; // close each connection as it comes, reading nothing
        // Stop reading once this many bytes arrived, for pause_ms (for good when it is
        // below 0), so that the sender's side fills up and waits.
        qint64 pause_after = -1;
        int pause_ms = 0;
    };

    LoopbackPrinter();
    // Listens on `port` of 127.0.0.1, or on a free port when it is 0.
    explicit LoopbackPrinter(Behaviour behaviour, quint16 port = 0);

    bool listening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    int connections() const { return connections_; }
    // Bytes received on the current or last connection.
    const QByteArray& received() const { return received_; }
    // Status bytes not yet taken by the other side.
    qint64 unsentReplyBytes() const;

    // Bytes received on every connection so far.
    qint64 totalReceived() const { return total_received_; }

    // Reads again after a pause; with `bytes` of 0 or more, pauses for good again once that
    // many more bytes have arrived.
    void resume(qint64 bytes = -1);
    // Ends the current connection from this side, as a printer ends an idle client's to
    // serve another; the next connection is accepted as usual.
    void hangUp();
    // Stops listening, so that a new connection is refused.
    void stopListening() { server_.close(); }
    // True once the other side has closed or reset the current connection.
    bool connectionEnded() const { return connection_ended_; }

private:
    void accept();
    void read();

    Behaviour behaviour_;
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
    QByteArray received_;
    qint64 total_received_ = 0;
    int connections_ = 0;
    bool paused_ = false;
    bool connection_ended_ = false;
};

// A loopback port on which nothing listens, so that connecting there is refused.
quint16 closedLoopbackPort();

} // namespace ombrel::printer::test_support
