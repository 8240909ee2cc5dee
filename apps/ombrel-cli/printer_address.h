#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace ombrel::cli {

// A printer on the network as the command line names it: ADDRESS or ADDRESS:PORT, an IPv6
// address in brackets when it has a port ("[::1]:9100").
struct PrinterAddress
{
    QString host;
    quint16 port = 0;

    // "host:port", "[v6]:port"
    QString text() const;
};

// None for an empty host or a port that is not a number from 1 to 65535.
std::optional<PrinterAddress> parsePrinterAddress(const QString& text, quint16 defaultPort);

} // namespace ombrel::cli
