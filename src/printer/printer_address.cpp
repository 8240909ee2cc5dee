#include "printer_address.h"

namespace ombrel::printer {

namespace {

PrinterAddressReading refused(const QString& problem)
{
    return {std::nullopt, problem};
}

QString badPort(const QString& port)
{
    return QStringLiteral("the port \"%1\" is not a number from 1 to 65535").arg(port);
}

std::optional<quint16> portOf(const QString& text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok, 10);
    if (!ok || port == 0 || port > 65535 || !text.front().isDigit())
        return std::nullopt;
    return static_cast<quint16>(port);
}

} // namespace

QString PrinterAddress::text() const
{
    const QString shown = host.contains(':') ? "[" + host + "]" : host;
    return shown + ":" + QString::number(port);
}

PrinterAddressReading readPrinterAddress(const QString& text, quint16 defaultPort)
{
    PrinterAddress address{text, defaultPort};
    QString port;
    bool has_port = false;
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        if (close < 0)
            return refused(QStringLiteral("the \"[\" before an IPv6 address has no \"]\""));
        address.host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(':'))
                return refused(QStringLiteral("after \"]\" only \":\" and a port may follow"));
            port = rest.mid(1);
            has_port = true;
        }
    } else if (text.count(':') == 1) {
        const qsizetype colon = text.indexOf(':');
        address.host = text.left(colon);
        port = text.mid(colon + 1);
        has_port = true;
    }
    // More than one colon without brackets: an IPv6 address on the default port.
    if (address.host.isEmpty())
        return refused(text.isEmpty() ? QStringLiteral("the address is empty")
                                      : QStringLiteral("the address names no host"));
    if (address.host.contains(QChar(' ')))
        return refused(QStringLiteral("the host \"%1\" contains a blank").arg(address.host));
    if (has_port) {
        const std::optional<quint16> number = port.isEmpty() ? std::nullopt : portOf(port);
        if (!number)
            return refused(port.isEmpty() ? QStringLiteral("the \":\" is followed by no port")
                                          : badPort(port));
        address.port = *number;
    }
    return {address, {}};
}

std::optional<PrinterAddress> parsePrinterAddress(const QString& text, quint16 defaultPort)
{
    return readPrinterAddress(text, defaultPort).address;
}

} // namespace ombrel::printer
