#pragma once

#include <QHostAddress>
#include <QString>

namespace ombrel::printer_app {

// Where the printer listens unless told otherwise: this machine only, on the printer port.
QString defaultListenAddress();

struct ListenAddress
{
    QHostAddress host;
    quint16 port = 0;
};

// "HOST:PORT", "HOST" (port 9100), ":PORT" (127.0.0.1) or "[IPv6]:PORT", in the syntax the
// printer link reads too (model/host_port.h); the host must be an IP address or
// "localhost", and port 0 listens on any free port. False with the reason when the text is
// none of these.
bool parseListenAddress(const QString& text, ListenAddress& address, QString& error);

} // namespace ombrel::printer_app
