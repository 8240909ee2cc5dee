#include "loopback_printer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace ombrel::printer::test_support {

LoopbackPrinter::LoopbackPrinter() : LoopbackPrinter(Behaviour()) {}

LoopbackPrinter::LoopbackPrinter(Behaviour behaviour, quint16 port)
    : behaviour_(std::move(behaviour))
{
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackPrinter::accept);
    server_.listen(QHostAddress::LocalHost, port);
}

qint64 LoopbackPrinter::unsentReplyBytes() const
{
    return peer_ ? peer_->bytesToWrite() : 0;
}

void LoopbackPrinter::accept()
{
    while (QTcpSocket* next = server_.nextPendingConnection()) {
        // A newer connection replaces the current one, and the event loop deletes the old socket
        // later.
        if (peer_)
            peer_->deleteLater();
        peer_ = next;
        ++connections_;
        received_.clear();
        paused_ = false;
        connection_ended_ = false;
        // A small buffer makes a printer that stops reading stop taking bytes.
        if (behaviour_.pause_after >= 0)
            peer_->setReadBufferSize(64 << 10);
        if (behaviour_.hang_up_at_once) {
            peer_->close();
            continue;
        }
        connect(peer_, &QTcpSocket::readyRead, this, &LoopbackPrinter::read);
        const auto ended = [this, peer = peer_] {
            if (peer == peer_)
                connection_ended_ = true;
        };
        connect(peer_, &QTcpSocket::disconnected, this, ended);
        connect(peer_, &QTcpSocket::errorOccurred, this, ended);
        if (!behaviour_.greeting.isEmpty())
            peer_->write(behaviour_.greeting);
    }
}

void LoopbackPrinter::read()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    // Bytes from a replaced connection are drained and dropped, so that they never count toward
    // the current one.
    if (socket != nullptr && socket != peer_) {
        socket->readAll();
        return;
    }
    if (paused_)
        return;
    const QByteArray bytes = peer_->readAll();
    received_ += bytes;
    total_received_ += bytes.size();
    // With hang_up_after at 100, a read that brings received_ to 120 aborts the connection and
    // keeps all 120 bytes.
    if (behaviour_.hang_up_after >= 0 && received_.size() >= behaviour_.hang_up_after) {
        peer_->abort();
        return;
    }
    if (behaviour_.pause_after >= 0 && received_.size() >= behaviour_.pause_after) {
        behaviour_.pause_after = -1;
        paused_ = true;
        if (behaviour_.pause_ms >= 0) {
            QTimer::singleShot(behaviour_.pause_ms, this, [this, peer = peer_] {
                if (peer != peer_)
                    return;
                paused_ = false;
                // A read buffer size of 0 means no limit, so the bytes waiting in the socket can
                // now be taken.
                peer_->setReadBufferSize(0);
                read();
            });
        }
        return;
    }
    if (!behaviour_.reply.isEmpty())
        peer_->write(behaviour_.reply);
}

void LoopbackPrinter::resume(qint64 bytes)
{
    if (!peer_)
        return;
    paused_ = false;
    if (bytes >= 0) {
        // With 1000 bytes received, resume(500) pauses for good again at 1500 bytes, with no
        // timer.
        behaviour_.pause_after = received_.size() + bytes;
        behaviour_.pause_ms = -1;
    } else {
        behaviour_.pause_after = -1;
        peer_->setReadBufferSize(0);
    }
    read();
}

void LoopbackPrinter::hangUp()
{
    if (peer_)
        peer_->close();
}

// The port was free a moment ago and is closed again, so a connection there is refused unless
// something else takes the port meanwhile.
quint16 closedLoopbackPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace ombrel::printer::test_support
