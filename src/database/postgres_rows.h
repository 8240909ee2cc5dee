#pragma once

#include "database_url.h"
#include "postgres_connection.h"

#include "merge/record_source.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::database {

// The rows of one query on a PostgreSQL server as the records of a merge, one row at a
// time as the server sends them (libpq's single-row mode), so that a result of any size
// holds one row in memory. The query runs once, as the only statement of a read-only
// transaction. The result's column names are the columns; a value is the text the server
// gives for it (as psql shows it), and NULL is an empty value. A record's line is its row,
// counted from 1.
class PostgresRows : public merge::RecordSource
{
public:
    // Connects and starts the query. Throws DatabaseError with the server's message when
    // it cannot be reached, refuses the login or refuses the query.
    PostgresRows(const DatabaseUrl& url, const std::string& sql);
    ~PostgresRows() override;

    const std::vector<std::string>& columns() const override { return columns_; }
    // Throws merge::DataError, and then ends the rows, when the server stops sending them
    // (it failed the query part-way, or the connection broke).
    bool next(merge::Record& record) override;

private:
    // The next result of the query; a failure ends the rows.
    PostgresResult nextResult();
    void take(const pg_result* row, merge::Record& record);

    PostgresConnection connection_;
    std::vector<std::string> columns_;
    PostgresResult pending_; // the first row, read with the columns
    bool ended_ = false;
    std::int64_t row_ = 0;
};

} // namespace ombrel::database
