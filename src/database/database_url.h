#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ombrel::database {

// Where a database is, as the command line names it:
//   sqlite:PATH                                  a file of SQLite
//   postgresql://[user@]host[:port]/dbname[?k=v] a PostgreSQL server (postgres:// too)
// The host of a PostgreSQL URL may be a folder of Unix sockets, its slashes written %2F
// (postgresql://%2Frun%2Fpostgresql/tickets), or an IPv6 address in brackets. A password
// is never part of the URL: it comes, as for every program of libpq, from PGPASSWORD or
// the password file (PGPASSFILE, ~/.pgpass).
struct DatabaseUrl
{
    enum class Engine
    {
        Sqlite,
        Postgres,
    };

    Engine engine = Engine::Sqlite;
    std::string path; // SQLite: the file
    // PostgreSQL: the connection's keywords and values as libpq takes them (host, port,
    // user, dbname and the URL's parameters), percent-decoded.
    std::vector<std::pair<std::string, std::string>> keywords;
};

// Whether the text names a database rather than a file: it starts with sqlite:,
// postgresql:// or postgres://.
bool isDatabaseUrl(const std::string& text);

// Reads a URL. Throws DatabaseError saying what is wrong, without repeating the URL, since
// a URL that holds a password is refused and must not be shown.
DatabaseUrl parseDatabaseUrl(const std::string& text);

} // namespace ombrel::database
