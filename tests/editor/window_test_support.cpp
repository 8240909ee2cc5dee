/*
 * Gets a loopback printer address with a port that was just free: the listening server closes on
 * return, so nothing listens there.
 */
#include "window_test_support.h"

#include <QHostAddress>
#include <QTcpServer>

namespace ombrel::editor::test {

EditorOptions loopbackOptions()
{
    QTcpServer server;
    EditorOptions options;
    options.printer_address = QStringLiteral("127.0.0.1");
    options.printer_port = server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
    return options;
}

} // namespace ombrel::editor::test
