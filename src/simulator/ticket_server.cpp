#include "ticket_server.h"

namespace ombrel::simulator {

namespace {

// What one read takes off the socket and what Qt may buffer ahead of it.
constexpr qint64 kReadAhead = 1 << 20;

} // namespace

TicketServer::TicketServer(PrinterSettings settings, TicketPrinter::TicketHandler handler,
                           QObject* parent)
    : QObject(parent), printer_(settings, std::move(handler))
{
    connect(&server_, &QTcpServer::newConnection, this, &TicketServer::serveNext);
}

bool TicketServer::listen(const QHostAddress& address, quint16 port, QString& error)
{
    if (server_.listen(address, port))
        return true;
    error = server_.errorString();
    return false;
}

void TicketServer::serveNext()
{
    if (peer_ != nullptr || !server_.hasPendingConnections())
        return;
    QTcpSocket* socket = server_.nextPendingConnection();
    peer_ = socket;
    peer_address_ = socket->peerAddress();
    bytes_ = 0;
    socket->setReadBufferSize(kReadAhead);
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
