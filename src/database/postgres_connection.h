#pragma once

#include "database_url.h"

#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace ombrel::database {

// A result of libpq, cleared when it goes.
struct PostgresResultClear
{
    void operator()(pg_result* result) const;
};
using PostgresResult = std::unique_ptr<pg_result, PostgresResultClear>;

// One connection to a PostgreSQL server, opened with libpq's own conventions: the password
// from PGPASSWORD or the password file (PGPASSFILE, ~/.pgpass), the environment's PG*
// settings for what the URL leaves out. Its text is UTF-8 whatever the database's encoding,
// and the server's notices are not printed.
class PostgresConnection
{
public:
    // Throws DatabaseError with libpq's message (which names the server, never the
    // password) when the server cannot be reached or refuses the login.
    explicit PostgresConnection(const DatabaseUrl& url);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    pg_conn* get() const { return connection_; }

    // Runs a statement whose parameters are texts; throws DatabaseError with the server's
    // message when it fails.
    PostgresResult run(const std::string& sql, const std::vector<std::string>& parameters = {});

    // The last failure's message on one line: the server's, or the connection's.
    std::string failure(const pg_result* result = nullptr) const;

private:
    pg_conn* connection_ = nullptr;
};

} // namespace ombrel::database
