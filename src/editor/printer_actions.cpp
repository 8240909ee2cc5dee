// The printer link's side of the window: the socket, opening the connection, the "connect
// IP" and "PRINT" buttons and the socket's events. These are placeholders that keep the
// window usable without a printer; the printer link replaces them.

#include "main_window.h"

#include <QTcpSocket>

namespace ombrel::editor {

void MainWindow::createPrinterSocket()
{
    TCPSocket1_ = new QTcpSocket(this);
    TCPSocket1_->setObjectName("TCPSocket1");
}

void MainWindow::Open_TCP()
{
    setAddressColour(generator::kLinkDownColour);
}

void MainWindow::connect_Action()
{
    requestRepaint();
    Open_TCP();
}

void MainWindow::BevelButton1_Action()
{
    requestRepaint();
}

void MainWindow::TCPSocket1_Connected() {}

void MainWindow::TCPSocket1_DataAvailable() {}

void MainWindow::TCPSocket1_Error()
{
    requestRepaint();
}

generator::SocketState MainWindow::printerSocketState() const
{
    generator::SocketState state;
    state.connected = TCPSocket1_ && TCPSocket1_->state() == QAbstractSocket::ConnectedState;
    if (TCPSocket1_)
        state.remote_address = TCPSocket1_->peerName().toStdString();
    return state;
}

} // namespace ombrel::editor
