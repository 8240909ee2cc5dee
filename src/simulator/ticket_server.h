#pragma once

#include "ticket_printer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

namespace ombrel::simulator {

// The simulated printer on the network: listens on a TCP port and prints what each
// connection sends, one connection after another, as the ticket printer does. A connection
// that arrives while one is being served waits until that one ends. Runs on the thread's
// event loop; reads at most a megabyte ahead, so a job of any size streams through.
//
// No client can hold the printer for the others: every connection is taken as it comes, and
// of those waiting, one that has sent something (or ended) is served before a silent one. A
// connection being served that sends next to nothing (under a kilobyte) in an idle time
// while another waits is ended, with a warning; alone, it may stay as long as it likes, as
// the editor's link does between jobs.
class TicketServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kIdleTimeMs = 10000;

    TicketServer(PrinterSettings settings, TicketPrinter::TicketHandler handler,
                 QObject* parent = nullptr);

    // Port 0 takes a free port. False with the reason when the address cannot be had.
    bool listen(const QHostAddress& address, quint16 port, QString& error);
    quint16 port() const { return server_.serverPort(); }
    QHostAddress address() const { return server_.serverAddress(); }

    // How long a silent connection keeps the printer while others wait.
    void setIdleTime(int milliseconds);

    // Connections served to their end.
    int connectionsServed() const { return served_; }

signals:
    // A connection ended and its last ticket has been handed over.
    void connectionEnded(const QHostAddress& peer, qint64 bytes);
    // Something the printer did on its own, in plain words: a silent connection ended.
    void warning(const QString& message);

private:
    void accept();
    void serveNext();
    void readPending();
    void endConnection();
    void checkIdle();

    QTcpServer server_;
    TicketPrinter printer_;
    std::deque<QPointer<QTcpSocket>> waiting_;
    QPointer<QTcpSocket> peer_;
    QHostAddress peer_address_;
    qint64 bytes_ = 0;
    int served_ = 0;
    int idle_time_ms_ = kIdleTimeMs;
    // The current idle time's window, and the bytes the connection had sent when it began.
    QElapsedTimer window_;
    qint64 window_bytes_ = 0;
    QTimer idle_check_;
};

} // namespace ombrel::simulator
