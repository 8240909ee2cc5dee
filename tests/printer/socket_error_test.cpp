/*
 * Checks two lookups for the printer's socket errors: socketErrorMessage turns a numeric code into
 * its text, and socketErrorCode turns a Qt socket error, plus whether the socket had connected,
 * into such a code. Each test walks a table of rows and tags every expectation with the row's code
 * or index, so one run reports every mismatching row instead of stopping at the first.
 */
#include "printer/socket_error_code.h"
#include "printer/socket_error_message.h"

#include <gtest/gtest.h>

#include <string>

namespace ombrel::printer {
namespace {

// The "Unknown Error" rows sit right beside the known codes: -1, 1, 21 and 23 around 0 and 22, and
// 99 and 109 around 100 to 108. A lookup that matched a range instead of each exact code would
// fail on them.
TEST(SocketErrorMessage, EveryCodeHasItsExactText)
{
    struct Row
    {
        int code;
        const char* message;
    };
    // Trailing blanks belong to the texts.
    const Row rows[] = {
        {0, "No error occurred."},
        {22, "Socket Connection Failure"},
        {100, "There was an error opening and initializing the drivers."},
        {101, "This error code is no longer used."},
        {102, "The connection was lost. Probably from the remote side. Try picking the printer "
              "again."},
        {103, "Unable to resolve the IP address that was specified. "},
        {104, "This error code is no longer used."},
        {105, "The IP address is currently in use. "},
        {106, "This is an invalid socket state error"},
        {107, "This error means that the port specified is invalid. "},
        {108, "This error indicates that your application has run out of memory."},
        {-1, "Unknown Error"},
        {1, "Unknown Error"},
        {21, "Unknown Error"},
        {23, "Unknown Error"},
        {99, "Unknown Error"},
        {109, "Unknown Error"},
    };
    // The result is compared with a std::string built from the row, so a missing or extra trailing
    // blank counts as a mismatch.
    for (const Row& row : rows)
        EXPECT_EQ(socketErrorMessage(row.code), std::string(row.message)) << "code " << row.code;
}

// NetworkError and SocketTimeoutError give 22 before a connection and 102 after it, while
// RemoteHostClosedError gives 102 either way, so the flag changes the code only for some errors.
// Unknown and datagram errors give -1, which the message table shows as "Unknown Error".
TEST(SocketErrorCode, QtErrorsMapOntoTheWindowsCodes)
{
    using E = QAbstractSocket;
    struct Row
    {
        QAbstractSocket::SocketError error;
        bool was_connected;
        int code;
    };
    const Row rows[] = {
        {E::ConnectionRefusedError, false, 22},
        {E::RemoteHostClosedError, true, 102},
        {E::RemoteHostClosedError, false, 102},
        {E::HostNotFoundError, false, 103},
        {E::NetworkError, false, 22},
        {E::NetworkError, true, 102},
        {E::SocketTimeoutError, false, 22},
        {E::SocketTimeoutError, true, 102},
        {E::SocketAccessError, false, 100},
        {E::SocketResourceError, false, 108},
        {E::AddressInUseError, false, 105},
        {E::SocketAddressNotAvailableError, false, 105},
        {E::UnsupportedSocketOperationError, false, 106},
        {E::OperationError, true, 106},
        {E::ProxyConnectionRefusedError, false, 22},
        {E::ProxyConnectionClosedError, true, 102},
        {E::UnknownSocketError, true, -1},
        {E::DatagramTooLargeError, true, -1},
    };
    // An index loop, because several rows share the same error and only the row number tells them
    // apart in a failure.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(socketErrorCode(row.error, row.was_connected), row.code) << "row " << i;
    }
}

} // namespace
} // namespace ombrel::printer
