#pragma once

#include "ticket_printer.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace ombrel::simulator {

// The simulated printer on the network: listens on a TCP port and prints what each
// connection sends, one connection after another, as the ticket printer does. A connection
// that arrives while one is being served waits until that one ends. Runs on the thread's
// event loop; reads at most a megabyte ahead, so a job of any size streams through.
class TicketServer : public QObject
{
    Q_OBJECT

public:
    TicketServer(PrinterSettings settings, TicketPrinter::TicketHandler handler,
                 QObject* parent = nullptr);

    // Port 0 takes a free port. False with the reason when the address cannot be had.
    bool listen(const QHostAddress& address, quint16 port, QString& error);
    quint16 port() const { return server_.serverPort(); }
    QHostAddress address() const { return server_.serverAddress(); }

    // Connections served to their end.
    int connectionsServed() const { return served_; }

signals:
    // A connection ended and its last ticket has been handed over.
    void connectionEnded(const QHostAddress& peer, qint64 bytes);

private:
    void serveNext();
    void readPending();
    void endConnection();

    QTcpServer server_;
    TicketPrinter printer_;
    QPointer<QTcpSocket> peer_;
    QHostAddress peer_address_;
    qint64 bytes_ = 0;
    int served_ = 0;
};

} // namespace ombrel::simulator
