#pragma once

#include <string_view>

namespace ombrel::printer {

// Error codes of the printer socket, as its error event reports them.
enum SocketErrorCode : int
{
    kNoError = 0,
    kConnectionFailure = 22,
    kDriverFailure = 100,
    kConnectionLost = 102,
    kAddressNotResolved = 103,
    kAddressInUse = 105,
    kInvalidSocketState = 106,
    kInvalidPort = 107,
    kOutOfMemory = 108,
    kUnknownError = -1,
};

// The message the window shows for an error code; "Unknown Error" for a code it does not know.
std::string_view socketErrorMessage(int code);

} // namespace ombrel::printer
