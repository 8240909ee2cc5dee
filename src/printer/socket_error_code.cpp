/*
 * Maps one of Qt's socket errors to the printer socket's error code, whose text socketErrorMessage
 * gives. Refused connections and proxy faults count as connection failures, closures by the other
 * end as lost connections, and network, timeout and temporary errors as one or the other depending
 * on whether the connection had come up. Errors with no code of their own give kUnknownError.
 */
#include "socket_error_code.h"

#include "socket_error_message.h"

namespace ombrel::printer {

int socketErrorCode(QAbstractSocket::SocketError error, bool was_connected)
{
    // Only the network, timeout and temporary cases use this: NetworkError with was_connected true
    // gives kConnectionLost (102), with false kConnectionFailure (22).
    const int failed_or_lost = was_connected ? kConnectionLost : kConnectionFailure;
    switch (error) {
    // A refused connection never came up, so it is a connection failure and not a lost
    // connection: the text for code 102 would tell the user that a working link broke.
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
        return kConnectionFailure;
    // A close by the other end counts as lost even when was_connected is false.
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::ProxyConnectionClosedError:
        return kConnectionLost;
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::TemporaryError:
        return failed_or_lost;
    case QAbstractSocket::HostNotFoundError:
        return kAddressNotResolved;
    case QAbstractSocket::SocketAccessError:
        return kDriverFailure;
    case QAbstractSocket::SocketResourceError:
        return kOutOfMemory;
    case QAbstractSocket::AddressInUseError:
    case QAbstractSocket::SocketAddressNotAvailableError:
        return kAddressInUse;
    case QAbstractSocket::UnsupportedSocketOperationError:
    case QAbstractSocket::UnfinishedSocketOperationError:
    case QAbstractSocket::OperationError:
        return kInvalidSocketState;
    case QAbstractSocket::DatagramTooLargeError:
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
    case QAbstractSocket::UnknownSocketError:
        break;
    }
    // Also reached for any error value the switch does not list.
    return kUnknownError;
}

} // namespace ombrel::printer
