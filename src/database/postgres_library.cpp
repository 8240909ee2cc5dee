/*
 * Loads libpq once with dlopen and stores a pointer to each function the program calls in the
 * members of the single PostgresLibrary. A missing library, or any missing function, sets
 * failure_, which makes loaded() false. PostgresConnection checks loaded() before its first call
 * through the pointers.
 */
#include "postgres_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace ombrel::database {

namespace {

// The library's name with its ABI version, as Debian's libpq5 installs it.
constexpr const char* kLibrary = "libpq.so.5";

} // namespace

const PostgresLibrary& PostgresLibrary::get()
{
    // A function-local static, so the library is opened once, on the first call, even when several
    // threads call at once.
    static const PostgresLibrary library;
    return library;
}

PostgresLibrary::PostgresLibrary()
{
    // Kept for the rest of the run: the functions may be called until the program ends.
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        failure_ = std::string("PostgreSQL's client library ") + kLibrary +
                   " could not be loaded: " + (reason ? reason : "no reason given");
        return;
    }
    std::string missing;
    // Looks up one symbol and casts it to the member's own pointer type. An absent symbol's name
    // is added to a comma-separated list. Every lookup still runs, so the message names all the
    // missing functions at once.
    const auto found = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (function == nullptr)
            missing += missing.empty() ? name : std::string(", ") + name;
    };
    found(PQcancel, "PQcancel");
    found(PQclear, "PQclear");
    found(PQcmdTuples, "PQcmdTuples");
    found(PQconnectdbParams, "PQconnectdbParams");
    found(PQconnectionNeedsPassword, "PQconnectionNeedsPassword");
    found(PQerrorMessage, "PQerrorMessage");
    found(PQexecParams, "PQexecParams");
    found(PQfinish, "PQfinish");
    found(PQfname, "PQfname");
    found(PQfreeCancel, "PQfreeCancel");
    found(PQgetCancel, "PQgetCancel");
    found(PQgetResult, "PQgetResult");
    found(PQgetisnull, "PQgetisnull");
    found(PQgetlength, "PQgetlength");
    found(PQgetvalue, "PQgetvalue");
    found(PQnfields, "PQnfields");
    found(PQresultErrorField, "PQresultErrorField");
    found(PQresultStatus, "PQresultStatus");
    found(PQsendQueryParams, "PQsendQueryParams");
    found(PQsetNoticeProcessor, "PQsetNoticeProcessor");
    found(PQsetSingleRowMode, "PQsetSingleRowMode");
    found(PQstatus, "PQstatus");
    // The functions that were found stay set; only failure_ decides loaded().
    if (!missing.empty())
        failure_ = std::string("PostgreSQL's client library ") + kLibrary +
                   " lacks functions this program needs: " + missing;
}

} // namespace ombrel::database
