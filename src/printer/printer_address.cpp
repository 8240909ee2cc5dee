/*
 * Reads a typed printer address into host and port, returning either the address or a sentence
 * saying what is wrong with the text; parsePrinterAddress keeps only the address.
 */
#include "printer_address.h"

#include "model/host_port.h"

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

} // namespace

QString PrinterAddress::text() const
{
    // A host with a colon is an IPv6 address and gets brackets so that its port stays separable:
    // "::1" and 9100 give "[::1]:9100".
    const QString shown = host.contains(':') ? "[" + host + "]" : host;
    return shown + ":" + QString::number(port);
}

PrinterAddressReading readPrinterAddress(const QString& text, quint16 defaultPort)
{
    // The host/port split is done by the shared model code; its bracket faults are turned into
    // words here before any other check.
    const model::HostPortSplit split = model::splitHostPort(text.toStdString());
    switch (split.fault) {
    case model::HostPortFault::UnclosedBracket:
        return refused(QStringLiteral("the \"[\" before an IPv6 address has no \"]\""));
    case model::HostPortFault::JunkAfterBracket:
        return refused(QStringLiteral("after \"]\" only \":\" and a port may follow"));
    case model::HostPortFault::None:
        break;
    }
    // The default port stands until a written port replaces it.
    PrinterAddress address{QString::fromStdString(split.parts.host), defaultPort};
    if (address.host.isEmpty())
        return refused(text.isEmpty() ? QStringLiteral("the address is empty")
                                      : QStringLiteral("the address names no host"));
    if (address.host.contains(QChar(' ')))
        return refused(QStringLiteral("the host \"%1\" contains a blank").arg(address.host));
    if (split.parts.port) {
        const QString port = QString::fromStdString(*split.parts.port);
        // A port written as "host:" with nothing after is refused rather than given the default
        // port.
        if (port.isEmpty())
            return refused(QStringLiteral("the \":\" is followed by no port"));
        const std::optional<std::uint16_t> number =
            model::readPort(*split.parts.port, model::kPrinterLinkPorts);
        if (!number)
            return refused(badPort(port));
        address.port = *number;
    }
    return {address, {}};
}

std::optional<PrinterAddress> parsePrinterAddress(const QString& text, quint16 defaultPort)
{
    return readPrinterAddress(text, defaultPort).address;
}

} // namespace ombrel::printer
