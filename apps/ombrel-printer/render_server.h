#pragma once

#include "listen_address.h"
#include "render_service.h"
#include "request_gate.h"

#include <QObject>
#include <QString>

#include <memory>

namespace ombrel::printer_app {

// The render service listening on its address behind its gate.
class RenderServer : public QObject
{
    Q_OBJECT

public:
    RenderServer(RenderService::Options options, GateLimits limits, QObject* parent = nullptr);

    // False with the reason when the address cannot be had.
    bool listen(const ListenAddress& address, QString& error);
    quint16 port() const { return gate_.serverPort(); }

signals:
    void refused(const QString& message);

private:
    RequestGate gate_;
    RenderService service_;
};

// The token of a file: its first line, blanks around it taken off. False with the reason
// (never the token) when the file cannot be read or holds none.
bool readToken(const QString& path, QByteArray& token, QString& error);

} // namespace ombrel::printer_app
