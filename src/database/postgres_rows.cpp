/*
 * Streams a PostgreSQL query's rows into merge records. The constructor connects, opens a
 * read-only transaction, sends the query in single-row mode and reads the first result to learn
 * the columns. next hands out that first row, then pulls one result per row through nextResult
 * until the rows end or a failure sets ended_. The destructor cancels a query that was not read to
 * its end.
 */
#include "postgres_rows.h"

#include "database_error.h"
#include "query_columns.h"

#include "merge/data_error.h"

#include "postgres_library.h"

namespace ombrel::database {

PostgresRows::PostgresRows(const DatabaseUrl& url, const std::string& sql) : connection_(url)
{
    checkQueryText(sql);
    connection_.run("BEGIN TRANSACTION READ ONLY");
    // The extended protocol takes one statement only: "SELECT 1; DELETE ..." is refused.
    if (libpq().PQsendQueryParams(connection_.get(), sql.c_str(), 0, nullptr, nullptr, nullptr,
                                  nullptr, 0) == 0 ||
        libpq().PQsetSingleRowMode(connection_.get()) == 0)
        throw DatabaseError(connection_.failure());
    // Single-row mode is set right after sending and before the first PQgetResult. A query with
    // rows answers PGRES_SINGLE_TUPLE holding its first row; one with no rows answers
    // PGRES_TUPLES_OK at once.
    PostgresResult first(libpq().PQgetResult(connection_.get()));
    const ExecStatusType status = first ? libpq().PQresultStatus(first.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
        throw DatabaseError(status == PGRES_COMMAND_OK
                                ? std::string("the statement returns no rows; it must be a query")
                                : connection_.failure(first.get()));
    // The first result carries the column names even when it holds no row.
    for (int column = 0; column < libpq().PQnfields(first.get()); ++column)
        columns_.emplace_back(libpq().PQfname(first.get(), column));
    checkQueryColumns(columns_);
    // The first row is kept for next; with no rows, the source is already over.
    if (status == PGRES_SINGLE_TUPLE)
        pending_ = std::move(first);
    else
        ended_ = true;
}

PostgresRows::~PostgresRows()
{
    // A query left part-way is cancelled rather than read to its end.
    if (!ended_) {
        if (PGcancel* cancel = libpq().PQgetCancel(connection_.get())) {
            // PQcancel writes its error text here; a cancel that fails is not reported.
            char reason[256];
            libpq().PQcancel(cancel, reason, sizeof reason);
            libpq().PQfreeCancel(cancel);
        }
    }
}

PostgresResult PostgresRows::nextResult()
{
    // After the last row, libpq gives a PGRES_TUPLES_OK with no rows; anything else that is not
    // another row is a failure.
    PostgresResult result(libpq().PQgetResult(connection_.get()));
    const ExecStatusType status = result ? libpq().PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_SINGLE_TUPLE)
        return result;
    // ended_ is set before the check, so after a throw next returns false. The error names the row
    // that did not come: after 3 rows, row 4.
    ended_ = true;
    if (status != PGRES_TUPLES_OK)
        throw merge::DataError(row_ + 1, "the server stopped sending the rows: " +
                                             connection_.failure(result.get()));
    // The end of the rows; the transaction only read, and ends here.
    while (PostgresResult rest{libpq().PQgetResult(connection_.get())}) {
    }
    return nullptr;
}

bool PostgresRows::next(merge::Record& record)
{
    if (pending_) {
        take(pending_.get(), record);
        pending_.reset();
        return true;
    }
    if (ended_)
        return false;
    const PostgresResult row = nextResult();
    if (!row)
        return false;
    take(row.get(), record);
    return true;
}

void PostgresRows::take(const pg_result* row, merge::Record& record)
{
    record.line = ++row_;
    record.values.resize(columns_.size());
    for (std::size_t column = 0; column < columns_.size(); ++column) {
        const int field = static_cast<int>(column);
        // Each single-row result holds its row at index 0. A NULL becomes an empty value; any
        // other value is copied at the length PQgetlength gives.
        if (libpq().PQgetisnull(row, 0, field))
            record.values[column].clear();
        else
            record.values[column].assign(
                libpq().PQgetvalue(row, 0, field),
                static_cast<std::size_t>(libpq().PQgetlength(row, 0, field)));
    }
}

} // namespace ombrel::database
