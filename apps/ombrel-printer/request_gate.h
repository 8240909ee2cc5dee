#pragma once

#include <QTcpServer>
#include <QTimer>

#include <cstdint>
#include <set>

class QTcpSocket;

namespace ombrel::printer_app {

// The limits of the render service's connections.
struct GateLimits
{
    qint64 body_bytes = 32 << 20; // a request's body (413)
    int requests = 16;            // requests being received at once (503)
    int retry_after_seconds = 1;  // said with a 503
    int idle_ms = 10000;          // a request that sends less than...
    qint64 idle_bytes = 1024;     // ...this many bytes in idle_ms is ended (408)
    int connections = 256;        // open connections, idle ones included
};

// The listening socket of the render service, which watches every request's bytes before
// the HTTP server reads them, since the server takes any body whole and waits for ever: a
// body declared larger than the limit is refused from its head (413), a request begun while
// `requests` others are being received is refused (503 with Retry-After), a request that
// sends less than a kilobyte in 10 seconds is ended (408), as is a connection that stays
// silent between requests that long, and a body without a declared length (chunked) is
// refused (411). A refused request's remaining bytes are read and dropped, so that the
// client, still sending, gets the answer instead of a reset connection. A request that
// asks whether to send its body (Expect: 100-continue) is told to go on once its head
// passed.
class RequestGate : public QTcpServer
{
    Q_OBJECT

public:
    explicit RequestGate(GateLimits limits, QObject* parent = nullptr);

    // Requests being received now.
    int receiving() const { return receiving_; }

signals:
    // A refusal or an ended connection, in words for the log (the peer's address).
    void refused(const QString& message);

protected:
    void incomingConnection(qintptr handle) override;

private:
    class Watch;
    friend class Watch;

    void tick();

    GateLimits limits_;
    int receiving_ = 0;
    std::set<Watch*> watches_; // one a connection
    QTimer clock_;
};

} // namespace ombrel::printer_app
