// The printer link's side of the window: the socket, opening the connection, the "connect
// IP" and "PRINT" buttons and the socket's events.

#include "main_window.h"

#include "printer/printer_link.h"
#include "printer/text_page_printer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>

namespace ombrel::editor {

void MainWindow::createPrinterSocket()
{
    printer_ = new printer::PrinterLink(options_.printer_address, this, options_.printer_port);
    TCPSocket1_ = &printer_->socket();
    connect(printer_, &printer::PrinterLink::connected, this, [this] { TCPSocket1_Connected(); });
    connect(printer_, &printer::PrinterLink::dataAvailable, this,
            [this] { TCPSocket1_DataAvailable(); });
    // The link polls the socket once this handler has returned.
    connect(printer_, &printer::PrinterLink::errorOccurred, this, [this] { TCPSocket1_Error(); });
}

void MainWindow::Open_TCP()
{
    setAddressColour(printer_->openTcp(widgets_.ip_address->text()));
}

void MainWindow::connect_Action()
{
    printer_->flushAndClose();
    requestRepaint();
    Open_TCP();
}

void MainWindow::BevelButton1_Action()
{
    requestRepaint();
    if (widgets_.usb->isChecked()) {
        QPrinter page;
        if (dialogs_.confirmPrint(page))
            printer::printJobAsText(layout_.print_info, page);
        return;
    }
    if (printer_->isConnected()) {
        widgets_.error->hide();
        printer_->send(layout_.print_info);
    } else {
        widgets_.error->show();
        printer_->reconnect();
    }
}

void MainWindow::TCPSocket1_Connected() {}

void MainWindow::TCPSocket1_DataAvailable() {}

void MainWindow::TCPSocket1_Error()
{
    requestRepaint();
    // The connection state shows as the field's colour; what went wrong, as its tooltip.
    widgets_.ip_address->setToolTip(printer_->lastErrorMessage());
}

generator::SocketState MainWindow::printerSocketState() const
{
    generator::SocketState state;
    state.connected = printer_->isConnected();
    state.remote_address = printer_->remoteAddress().toStdString();
    return state;
}

} // namespace ombrel::editor
