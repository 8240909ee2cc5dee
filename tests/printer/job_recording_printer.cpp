#include "job_recording_printer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

namespace ombrel::printer::test_support {

JobRecordingPrinter::JobRecordingPrinter()
{
    connect(&server_, &QTcpServer::newConnection, this, &JobRecordingPrinter::accept);
    server_.listen(QHostAddress::LocalHost, 0);
}

void JobRecordingPrinter::accept()
{
    while (QTcpSocket* peer = server_.nextPendingConnection()) {
        ++connections_;
        // Shared by both lambdas, so that each connection keeps its own buffer for as long as
        // either of them holds it.
        auto received = std::make_shared<QByteArray>();
        connect(peer, &QTcpSocket::readyRead, this,
                [peer, received] { *received += peer->readAll(); });
        // The other side's close ends the job; what is still buffered belongs to it.
        connect(peer, &QTcpSocket::disconnected, this, [this, peer, received] {
            *received += peer->readAll();
            jobs_.append(*received);
            peer->deleteLater();
        });
    }
}

} // namespace ombrel::printer::test_support
