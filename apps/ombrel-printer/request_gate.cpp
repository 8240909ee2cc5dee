#include "request_gate.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace ombrel::printer_app {

namespace {

constexpr qint64 kHeadBound = 64 * 1024; // request line and headers

QByteArray refusal(int status, const char* reason, const QString& message, int retry_after)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{"error", message}}).toJson(QJsonDocument::Compact);
    QByteArray answer =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\nX-Ticket-Count: 0\r\nConnection: close\r\n";
    if (retry_after > 0)
        answer += "Retry-After: " + QByteArray::number(retry_after) + "\r\n";
    return answer + "\r\n" + body;
}

// The value of a header in a request head, or empty.
QByteArray headerValue(const QByteArray& head, const QByteArray& name)
{
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

// Follows one connection's requests byte by byte: each head until its blank line, then as
// many body bytes as it declares. Runs before the HTTP server reads the same bytes.
class RequestGate::Watch : public QObject
{
public:
    Watch(RequestGate& gate, QTcpSocket* socket) : QObject(socket), gate_(gate), socket_(socket)
    {
        window_.start();
        connect(socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { setReceiving(false); });
        gate_.watches_.insert(this);
    }

    ~Watch() override
    {
        setReceiving(false);
        gate_.watches_.erase(this);
    }

    // Ends the connection when it sent too little in the last window.
    void check()
    {
        if (window_.elapsed() < gate_.limits_.idle_ms)
            return;
        const bool slow = window_bytes_ < gate_.limits_.idle_bytes;
        window_bytes_ = 0;
        window_.restart();
        if (!slow)
            return;
        if (receiving_ && !refused_) {
            refuse(408, "Request Timeout",
                   QStringLiteral("the request sent less than %1 bytes in %2 seconds")
                       .arg(gate_.limits_.idle_bytes)
                       .arg(gate_.limits_.idle_ms / 1000));
            socket_->disconnectFromHost();
        } else {
            // Silent between requests, or still connected after a refusal.
            socket_->disconnectFromHost();
        }
    }

    void refuseAtOnce(int status, const char* reason, const QString& message)
    {
        refuse(status, reason, message);
    }

private:
    void read()
    {
        const qint64 available = socket_->bytesAvailable();
        window_bytes_ += available;
        if (refused_) {
            socket_->skip(available);
            return;
        }
        const QByteArray bytes = socket_->peek(available);
        qsizetype at = 0;
        while (at < bytes.size() && !refused_) {
            if (body_left_ > 0) {
                const qint64 taken = std::min<qint64>(body_left_, bytes.size() - at);
                body_left_ -= taken;
                at += taken;
                if (body_left_ == 0)
                    setReceiving(false);
                continue;
            }
            if (!receiving_ && !begin())
                return;
            const qsizetype end = bytes.indexOf("\r\n\r\n", at);
            if (end < 0) {
                head_ += bytes.mid(at);
                at = bytes.size();
                if (head_.size() > kHeadBound)
                    refuse(431, "Request Header Fields Too Large",
                           QStringLiteral("the request's head is longer than %1 bytes")
                               .arg(kHeadBound));
                break;
            }
            head_ += bytes.mid(at, end + 4 - at);
            at = end + 4;
            headEnded();
        }
        if (refused_)
            socket_->skip(socket_->bytesAvailable());
    }

    // A new request begins; false when it is refused.
    bool begin()
    {
        if (gate_.receiving_ >= gate_.limits_.requests) {
            refuse(503, "Service Unavailable",
                   QStringLiteral("%1 requests are being received; try again shortly")
                       .arg(gate_.limits_.requests),
                   gate_.limits_.retry_after_seconds);
            return false;
        }
        setReceiving(true);
        head_.clear();
        return true;
    }

    void headEnded()
    {
        const QByteArray length = headerValue(head_, "content-length");
        if (!headerValue(head_, "transfer-encoding").isEmpty()) {
            refuse(411, "Length Required",
                   QStringLiteral("a body must say its length (Content-Length); chunked bodies "
                                  "are not taken"));
            return;
        }
        bool ok = true;
        const qint64 declared = length.isEmpty() ? 0 : length.toLongLong(&ok);
        if (!ok || declared < 0) {
            refuse(400, "Bad Request", QStringLiteral("the Content-Length is not a number"));
            return;
        }
        if (declared > gate_.limits_.body_bytes) {
            refuse(413, "Payload Too Large",
                   QStringLiteral("the body of %1 bytes is larger than the %2 MB a job may hold")
                       .arg(declared)
                       .arg(gate_.limits_.body_bytes >> 20));
            return;
        }
        body_left_ = declared;
        if (body_left_ == 0) {
            setReceiving(false);
            return;
        }
        // A client that waits to hear that its body is welcome (curl does for a large one)
        // hears it now; the HTTP server would never say it.
        if (headerValue(head_, "expect").toLower() == "100-continue")
            socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
    }

    void refuse(int status, const char* reason, const QString& message, int retry_after = 0)
    {
        refused_ = true;
        setReceiving(false);
        emit gate_.refused(QStringLiteral("%1 from %2: %3")
                               .arg(status)
                               .arg(socket_->peerAddress().toString(), message));
        socket_->write(refusal(status, reason, message, retry_after));
        // Drops what the client still sends, and ends the connection once it has stopped
        // (or after the idle time): the answer reaches it either way.
        socket_->skip(socket_->bytesAvailable());
    }

    void setReceiving(bool receiving)
    {
        if (receiving == receiving_)
            return;
        receiving_ = receiving;
        gate_.receiving_ += receiving ? 1 : -1;
    }

    RequestGate& gate_;
    QTcpSocket* socket_;
    QByteArray head_;
    qint64 body_left_ = 0;
    bool receiving_ = false;
    bool refused_ = false;
    QElapsedTimer window_;
    qint64 window_bytes_ = 0;
};

RequestGate::RequestGate(GateLimits limits, QObject* parent) : QTcpServer(parent), limits_(limits)
{
    clock_.setInterval(500);
    connect(&clock_, &QTimer::timeout, this, &RequestGate::tick);
    clock_.start();
}

void RequestGate::incomingConnection(qintptr handle)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Watched first: the watch's slot runs before the HTTP server's on every readyRead.
    auto* watch = new Watch(*this, socket);
    if (static_cast<int>(watches_.size()) > limits_.connections) {
        watch->refuseAtOnce(
            503, "Service Unavailable",
            QStringLiteral("%1 connections are open; try again shortly").arg(limits_.connections));
        socket->disconnectFromHost();
        return;
    }
    addPendingConnection(socket);
}

void RequestGate::tick()
{
    // A check may end a connection, whose watch then leaves the set.
    const std::vector<Watch*> watches(watches_.begin(), watches_.end());
    for (Watch* watch : watches) {
        if (watches_.count(watch) != 0)
            watch->check();
    }
}

} // namespace ombrel::printer_app
