/*
 * Parses a printer's network address, a host with an optional port, and writes it back in the same
 * form.
 */
#include "printer_address.h"

namespace ombrel::cli {

namespace {

std::optional<quint16> portOf(const QString& text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok, 10);
    // Besides the range check, the first character must be a digit, so a sign or any other leading
    // character is refused; callers pass only non-empty text.
    if (!ok || port == 0 || port > 65535 || !text.front().isDigit())
        return std::nullopt;
    return static_cast<quint16>(port);
}

} // namespace

QString PrinterAddress::text() const
{
    // A host that holds a colon is an IPv6 address and is bracketed: "::1" on port 9100 gives
    // "[::1]:9100".
    const QString shown = host.contains(':') ? "[" + host + "]" : host;
    return shown + ":" + QString::number(port);
}

std::optional<PrinterAddress> parsePrinterAddress(const QString& text, quint16 defaultPort)
{
    PrinterAddress address{text, defaultPort};
    QString port;
    if (text.startsWith('[')) {
        // For "[::1]:9100" the closing bracket is at index 4, giving host "::1", rest ":9100" and
        // port "9100"; "[::1]" on its own keeps the default port.
        const qsizetype close = text.indexOf(']');
        if (close < 0)
            return std::nullopt;
        address.host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(':'))
                return std::nullopt;
            port = rest.mid(1);
            if (port.isEmpty())
                return std::nullopt;
        }
    } else if (text.count(':') == 1) {
        const qsizetype colon = text.indexOf(':');
        address.host = text.left(colon);
        port = text.mid(colon + 1);
        if (port.isEmpty())
            return std::nullopt;
    }
    // More than one colon without brackets: an IPv6 address on the default port.
    if (address.host.isEmpty())
        return std::nullopt;
    if (!port.isEmpty()) {
        const std::optional<quint16> number = portOf(port);
        if (!number)
            return std::nullopt;
        address.port = *number;
    }
    return address;
}

} // namespace ombrel::cli
