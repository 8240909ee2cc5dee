#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace ombrel::printer {

// A printer on the network as a person writes it: HOST or HOST:PORT, an IPv6 address in
// brackets when it has a port ("[::1]:9100"). The one rule for the address field and the
// command line's --printer.
struct PrinterAddress
{
    QString host;
    quint16 port = 0;

    // "host:port", "[v6]:port"
    QString text() const;
};

// An address read from a text: the address, or what is wrong with the text in words.
struct PrinterAddressReading
{
    std::optional<PrinterAddress> address;
    QString problem; // empty when the address is good
};

// Reads `text`; `defaultPort` when it names none.
PrinterAddressReading readPrinterAddress(const QString& text, quint16 defaultPort);

// None for an empty host or a port that is not a number from 1 to 65535.
std::optional<PrinterAddress> parsePrinterAddress(const QString& text, quint16 defaultPort);

} // namespace ombrel::printer
