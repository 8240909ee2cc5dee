#include "listen_address.h"

namespace ombrel::printer_app {

namespace {

constexpr quint16 kPrinterPort = 9100;

} // namespace

bool parseListenAddress(const QString& text, ListenAddress& address, QString& error)
{
    QString host = text;
    QString port;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0) {
            error =
                QStringLiteral("'%1' opens an IPv6 address with '[' and never closes it").arg(text);
            return false;
        }
        host = text.mid(1, close - 1);
        if (close + 1 < text.size()) {
            if (text.at(close + 1) != QLatin1Char(':')) {
                error = QStringLiteral("'%1' has something other than ':PORT' after ']'").arg(text);
                return false;
            }
            port = text.mid(close + 2);
        }
    } else if (text.count(QLatin1Char(':')) == 1) {
        host = text.section(QLatin1Char(':'), 0, 0);
        port = text.section(QLatin1Char(':'), 1);
    }
    if (host.isEmpty())
        host = QStringLiteral("127.0.0.1");
    if (host == QLatin1String("localhost"))
        host = QStringLiteral("127.0.0.1");

    if (!address.host.setAddress(host)) {
        error = QStringLiteral("'%1' is not an IP address").arg(host);
        return false;
    }
    address.port = kPrinterPort;
    if (!port.isNull()) {
        bool ok = false;
        const uint value = port.toUInt(&ok);
        if (!ok || value > 65535) {
            error = QStringLiteral("'%1' is not a port number (0 to 65535)").arg(port);
            return false;
        }
        address.port = static_cast<quint16>(value);
    }
    return true;
}

} // namespace ombrel::printer_app
