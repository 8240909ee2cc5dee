#include "ticket_server.h"

#include <algorithm>

namespace ombrel::simulator {

namespace {

// What one read takes off the socket and what Qt may buffer ahead of it.
constexpr qint64 kReadAhead = 1 << 20;
// While another connection waits, the one served must send at least this much in every idle
// time: a client that trickles a byte a second holds the printer as a silent one would.
constexpr qint64 kLeastBytesPerIdleTime = 1024;

// Whether a waiting connection has something for the printer: bytes, or its end.
bool hasSomething(const QTcpSocket& socket)
{
    return socket.bytesAvailable() > 0 || socket.state() != QAbstractSocket::ConnectedState;
}

} // namespace

TicketServer::TicketServer(PrinterSettings settings, TicketPrinter::TicketHandler handler,
                           QObject* parent)
    : QObject(parent), printer_(settings, std::move(handler))
{
    connect(&server_, &QTcpServer::newConnection, this, &TicketServer::accept);
    connect(&idle_check_, &QTimer::timeout, this, &TicketServer::checkIdle);
    setIdleTime(kIdleTimeMs);
}

bool TicketServer::listen(const QHostAddress& address, quint16 port, QString& error)
{
    if (server_.listen(address, port))
        return true;
    error = server_.errorString();
    return false;
}

void TicketServer::setIdleTime(int milliseconds)
{
    idle_time_ms_ = std::max(1, milliseconds);
    idle_check_.setInterval(std::clamp(idle_time_ms_ / 4, 10, 250));
}

// Every connection is taken off the listening socket at once, so that the system's queue of
// connections never fills and a new client always gets through.
void TicketServer::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        socket->setReadBufferSize(kReadAhead);
        waiting_.emplace_back(socket);
    }
    serveNext();
}

void TicketServer::serveNext()
{
    if (peer_ != nullptr)
        return;
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), nullptr), waiting_.end());
    if (waiting_.empty()) {
        idle_check_.stop();
        return;
    }
    auto next = std::find_if(waiting_.begin(), waiting_.end(),
                             [](const QPointer<QTcpSocket>& s) { return hasSomething(*s); });
    if (next == waiting_.end())
        next = waiting_.begin();
    QTcpSocket* socket = *next;
    waiting_.erase(next);
    peer_ = socket;
    peer_address_ = socket->peerAddress();
    bytes_ = 0;
    window_bytes_ = 0;
    window_.start();
    idle_check_.start();
    connect(socket, &QTcpSocket::readyRead, this, &TicketServer::readPending);
    connect(socket, &QTcpSocket::disconnected, this, &TicketServer::endConnection);
    // Bytes may have arrived with the connection, or it may have ended already.
    readPending();
    if (socket->state() != QAbstractSocket::ConnectedState)
        endConnection();
}

void TicketServer::readPending()
{
    if (peer_ == nullptr)
        return;
    QByteArray chunk;
    while (!(chunk = peer_->read(kReadAhead)).isEmpty()) {
        bytes_ += chunk.size();
        printer_.feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
    }
}

void TicketServer::checkIdle()
{
    if (peer_ == nullptr) {
        serveNext();
        return;
    }
    const bool others_wait =
        std::any_of(waiting_.begin(), waiting_.end(),
                    [](const QPointer<QTcpSocket>& s) { return s != nullptr; });
    if (window_.elapsed() < idle_time_ms_)
        return;
    const qint64 sent = bytes_ - window_bytes_;
    window_bytes_ = bytes_;
    window_.restart();
    if (!others_wait || sent >= kLeastBytesPerIdleTime)
        return;
    emit warning(QStringLiteral("the connection from %1 sent %2 bytes in %3 ms while another "
                                "waited, so the printer ended it after %4 bytes")
                     .arg(peer_address_.toString())
                     .arg(sent)
                     .arg(idle_time_ms_)
                     .arg(bytes_));
    const QPointer<QTcpSocket> socket = peer_;
    endConnection();
    if (socket != nullptr)
        socket->abort();
}

void TicketServer::endConnection()
{
    if (peer_ == nullptr)
        return;
    QTcpSocket* socket = peer_;
    readPending();
    peer_ = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
    printer_.finish();
    ++served_;
    emit connectionEnded(peer_address_, bytes_);
    serveNext();
}

} // namespace ombrel::simulator
