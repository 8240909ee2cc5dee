/*
 * Couples a RenderService to a RequestGate: the gate's refused signal is re-emitted as the
 * server's own. listen binds the service only after the gate listens, so a failed listen leaves it
 * unbound. readToken reads a first line limited by the 4096 passed to readLine.
 */
#include "render_server.h"

#include <QFile>

namespace ombrel::printer_app {

RenderServer::RenderServer(RenderService::Options options, GateLimits limits, QObject* parent)
    : QObject(parent), gate_(limits), service_(std::move(options))
{
    connect(&gate_, &RequestGate::refused, this, &RenderServer::refused);
}

bool RenderServer::listen(const ListenAddress& address, QString& error)
{
    if (!gate_.listen(address.host, address.port)) {
        error = gate_.errorString();
        return false;
    }
    service_.bind(&gate_);
    return true;
}

bool readToken(const QString& path, QByteArray& token, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the token file %1: %2").arg(path, file.errorString());
        return false;
    }
    token = file.readLine(4096).trimmed();
    // A file whose first line is blank or empty holds no token, even when later lines have text.
    if (token.isEmpty()) {
        error = QStringLiteral("the token file %1 holds no token on its first line").arg(path);
        return false;
    }
    return true;
}

} // namespace ombrel::printer_app
