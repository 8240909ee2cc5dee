/*
 * Turns listen-address text into an IP host and port. model::splitHostPort splits the text, and
 * each bracket fault becomes a message. An empty host or "localhost" becomes 127.0.0.1. A port
 * written after the colon is read by model::readPort within model::kListenerPorts; otherwise the
 * printer port stays. When the port is refused, `address` already holds the parsed host.
 */
#include "listen_address.h"

#include "model/host_port.h"

namespace ombrel::printer_app {

QString defaultListenAddress()
{
    return QStringLiteral("127.0.0.1:%1").arg(model::kPrinterPort);
}

bool parseListenAddress(const QString& text, ListenAddress& address, QString& error)
{
    const model::HostPortSplit split = model::splitHostPort(text.toStdString());
    switch (split.fault) {
    case model::HostPortFault::UnclosedBracket:
        error = QStringLiteral("'%1' opens an IPv6 address with '[' and never closes it").arg(text);
        return false;
    case model::HostPortFault::JunkAfterBracket:
        error = QStringLiteral("'%1' has something other than ':PORT' after ']'").arg(text);
        return false;
    case model::HostPortFault::None:
        break;
    }
    QString host = QString::fromStdString(split.parts.host);
    // An empty host comes from text such as ":9200", which then listens on loopback.
    if (host.isEmpty() || host == QLatin1String("localhost"))
        host = QStringLiteral("127.0.0.1");
    // QHostAddress::setAddress takes only numeric addresses, so any host name other than localhost
    // is refused here.
    if (!address.host.setAddress(host)) {
        error = QStringLiteral("'%1' is not an IP address").arg(host);
        return false;
    }
    // Set before the port is read, so a text with no port, or with a bare trailing colon, ends on
    // the printer port.
    address.port = model::kPrinterPort;
    // A colon with no port after it leaves the default port.
    if (split.parts.port && !split.parts.port->empty()) {
        const std::optional<std::uint16_t> port =
            model::readPort(*split.parts.port, model::kListenerPorts);
        if (!port) {
            error = QStringLiteral("'%1' is not a port number (0 to 65535)")
                        .arg(QString::fromStdString(*split.parts.port));
            return false;
        }
        address.port = *port;
    }
    return true;
}

} // namespace ombrel::printer_app
