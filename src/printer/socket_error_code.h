#pragma once

#include <QAbstractSocket>

namespace ombrel::printer {

// The printer socket's error code for one of Qt's socket errors. `was_connected` tells
// whether the connection had been established when the error came: a network failure or a
// timeout then means the connection was lost, before it means the connection failed.
int socketErrorCode(QAbstractSocket::SocketError error, bool was_connected);

} // namespace ombrel::printer
