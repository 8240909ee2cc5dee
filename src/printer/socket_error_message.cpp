/*
 * Turns a printer socket error code into the fixed text the window shows; any code not listed,
 * kUnknownError (-1) among them, gets "Unknown Error".
 */
#include "socket_error_message.h"

namespace ombrel::printer {

std::string_view socketErrorMessage(int code)
{
    // The texts are shown to users as they stand, trailing blanks included.
    switch (code) {
    case 0:
        return "No error occurred.";
    case 22:
        return "Socket Connection Failure";
    case 100:
        return "There was an error opening and initializing the drivers.";
    // socketErrorCode never returns 101, 104, 107 or 0, so these texts come up only for codes
    // obtained elsewhere.
    case 101:
        return "This error code is no longer used.";
    case 102:
        return "The connection was lost. Probably from the remote side. Try picking the printer "
               "again.";
    case 103:
        return "Unable to resolve the IP address that was specified. ";
    case 104:
        return "This error code is no longer used.";
    case 105:
        return "The IP address is currently in use. ";
    case 106:
        return "This is an invalid socket state error";
    case 107:
        return "This error means that the port specified is invalid. ";
    case 108:
        return "This error indicates that your application has run out of memory.";
    // Negative and unlisted codes alike end here.
    default:
        return "Unknown Error";
    }
}

} // namespace ombrel::printer
