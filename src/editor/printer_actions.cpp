// The printer's side of the window: the print routes, opening the connection, the
// "connect IP" and "PRINT" buttons and the link's events.

#include "main_window.h"

#include "printer/printer_link.h"
#include "printer/text_page_route.h"

#include <QLabel>
#include <QLineEdit>

namespace ombrel::editor {

void MainWindow::createPrintRoutes()
{
    printer_ = new printer::PrinterLink(options_.printer_address, this, options_.printer_port);
    page_route_ = new printer::TextPageRoute(
        [this](QPrinter& page) { return dialogs_.confirmPrint(page); }, this);

    // The connection error label belongs to the network route: a job it takes hides the
    // label, a job it cannot send for want of a connection shows it.
    connect(printer_, &printer::PrintRoute::started, this,
            [this] { widgets_.connection_error->hide(); });
    connect(printer_, &printer::PrintRoute::finished, this,
            [this](const printer::JobOutcome& outcome) {
                if (outcome.result == printer::JobOutcome::Result::NotConnected)
                    widgets_.connection_error->show();
            });
    // The link polls the socket once this handler has returned.
    connect(printer_, &printer::PrinterLink::errorOccurred, this,
            [this] { printerConnectionFailed(); });
}

void MainWindow::openPrinterConnection()
{
    setAddressColour(printer_->openTcp(widgets_.ip_address->text()));
}

void MainWindow::reconnectPrinter()
{
    printer_->flushAndClose();
    requestRepaint();
    openPrinterConnection();
}

void MainWindow::printCurrentJob()
{
    requestRepaint();
    chosenPrintRoute().send(print_job_);
}

printer::PrintRoute& MainWindow::chosenPrintRoute()
{
    if (layout_.usb)
        return *page_route_;
    return *printer_;
}

void MainWindow::printerConnectionFailed()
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
