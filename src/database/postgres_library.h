#pragma once

#include <libpq-fe.h>

#include <string>

namespace ombrel::database {

// libpq, loaded the first time a PostgreSQL server is reached rather than when the program
// starts: the library and those it needs in turn (TLS, Kerberos, LDAP, two dozen in all)
// would otherwise be mapped and relocated at every start of ombrel-cli, nearly doubling a
// short job's time, for a source most runs never use. The members are the library's own
// functions, under their own names.
class PostgresLibrary
{
public:
    // The library, loaded by the first call from any thread.
    static const PostgresLibrary& get();

    bool loaded() const { return failure_.empty(); }
    // Why the library could not be loaded, in words for the user; empty when it was.
    const std::string& failure() const { return failure_; }

    decltype(&::PQcancel) PQcancel = nullptr;
    decltype(&::PQclear) PQclear = nullptr;
    decltype(&::PQcmdTuples) PQcmdTuples = nullptr;
    decltype(&::PQconnectdbParams) PQconnectdbParams = nullptr;
    decltype(&::PQconnectionNeedsPassword) PQconnectionNeedsPassword = nullptr;
    decltype(&::PQerrorMessage) PQerrorMessage = nullptr;
    decltype(&::PQexecParams) PQexecParams = nullptr;
    decltype(&::PQfinish) PQfinish = nullptr;
    decltype(&::PQfname) PQfname = nullptr;
    decltype(&::PQfreeCancel) PQfreeCancel = nullptr;
    decltype(&::PQgetCancel) PQgetCancel = nullptr;
    decltype(&::PQgetResult) PQgetResult = nullptr;
    decltype(&::PQgetisnull) PQgetisnull = nullptr;
    decltype(&::PQgetlength) PQgetlength = nullptr;
    decltype(&::PQgetvalue) PQgetvalue = nullptr;
    decltype(&::PQnfields) PQnfields = nullptr;
    decltype(&::PQresultErrorField) PQresultErrorField = nullptr;
    decltype(&::PQresultStatus) PQresultStatus = nullptr;
    decltype(&::PQsendQueryParams) PQsendQueryParams = nullptr;
    decltype(&::PQsetNoticeProcessor) PQsetNoticeProcessor = nullptr;
    decltype(&::PQsetSingleRowMode) PQsetSingleRowMode = nullptr;
    decltype(&::PQstatus) PQstatus = nullptr;

private:
    PostgresLibrary();

    std::string failure_;
};

// The loaded library's functions.
inline const PostgresLibrary& libpq()
{
    return PostgresLibrary::get();
}

} // namespace ombrel::database
