#pragma once

#include <QHostAddress>
#include <QString>

namespace ombrel::printer_app {

// Where the printer listens unless told otherwise: this machine only.
inline constexpr const char* kDefaultListenAddress = "127.0.0.1:9100";

struct ListenAddress
{
    QHostAddress host;
    quint16 port = 0;
};

// "HOST:PORT", "HOST" (port 9100), ":PORT" (127.0.0.1) or "[IPv6]:PORT". False with the
// reason when the text is none of these.
bool parseListenAddress(const QString& text, ListenAddress& address, QString& error);

} // namespace ombrel::printer_app
