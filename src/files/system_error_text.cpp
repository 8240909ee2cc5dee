/*
 * Maps errno values that a file write can report to short plain phrases, and falls back to the C
 * library's message for any other value.
 */
#include "system_error_text.h"

#include <cerrno>
#include <cstring>

namespace ombrel::files {

std::string systemErrorText(int error_number)
{
    switch (error_number) {
    case ENOSPC:
        return "the disk is full";
    case EDQUOT:
        return "the disk space allowed to this user is used up";
    case EFBIG:
        return "the file would be larger than the system allows";
    case EROFS:
        return "the file system is read-only";
    case EACCES:
    // Both values give the same phrase.
    case EPERM:
        return "permission denied";
    case ENOENT:
        return "there is no such folder";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case EISDIR:
        return "it is a folder";
    case ENAMETOOLONG:
        return "the name is too long";
    case ELOOP:
        return "the path goes round in symbolic links";
    case EIO:
        return "the disk reported an input/output error";
    case EPIPE:
        return "the reading end was closed";
    case ENXIO:
        return "nothing reads there";
    case ETXTBSY:
        return "the file is a program that is running";
    case EMFILE:
    case ENFILE:
        return "too many files are open";
    case ENOMEM:
        return "there is not enough memory";
    default:
        // strerror gives the system's text for the value, an unknown one included, and it is
        // copied into the returned string at once.
        return std::strerror(error_number);
    }
}

} // namespace ombrel::files
