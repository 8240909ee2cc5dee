/*
 * Hands out blocks of serial numbers from named counters kept in a table, on PostgreSQL or SQLite.
 * reserveSerials multiplies count by step to get the block's size. Then, in one transaction, it
 * creates the table when needed, starts a new counter at firstIfNew and moves the counter forward
 * by that size. The block runs from the old value up to, but not including, the new one.
 * giveBackSerials moves the counter back only when nothing has been reserved since.
 */
#include "serial_counter.h"

#include "database_error.h"
#include "postgres_connection.h"

#include "postgres_library.h"
#include <sqlite3.h>

#include <limits>
#include <memory>

namespace ombrel::database {

namespace {

// Taken for the whole transaction by every run that reserves, so that the first runs of
// several stations do not race to make the table.
constexpr const char* kPostgresLock = "SELECT pg_advisory_xact_lock(7309891204457158230)";

const std::string kCreateTable = std::string("CREATE TABLE IF NOT EXISTS ") + kSerialTable +
                                 " (name TEXT PRIMARY KEY, next_number BIGINT NOT NULL)";

// Checked before any connection, so an oversized block fails without touching the database: a
// count of 2^62 with step 4 is refused.
std::int64_t blockSize(std::int64_t count, std::int64_t step)
{
    std::int64_t size = 0;
    if (__builtin_mul_overflow(count, step, &size))
        throw DatabaseError("the block of serial numbers leaves the range of 64-bit numbers");
    return size;
}

SerialBlock reserveOnPostgres(const DatabaseUrl& url, const std::string& name,
                              std::int64_t firstIfNew, std::int64_t size)
{
    PostgresConnection connection(url);
    // The advisory lock is held until COMMIT. After a throw, it lasts until the connection closes,
    // when the server also rolls the transaction back.
    connection.run("BEGIN");
    connection.run(kPostgresLock);
    // to_regclass gives NULL for a table that does not exist, and the boolean comes back as the
    // text t or f.
    const PostgresResult table =
        connection.run("SELECT to_regclass($1) IS NULL", {std::string(kSerialTable)});
    if (std::string(libpq().PQgetvalue(table.get(), 0, 0)) == "t")
        connection.run(kCreateTable);
    // Starts a counter at firstIfNew only when its name is new; an existing counter keeps its
    // value.
    connection.run(std::string("INSERT INTO ") + kSerialTable +
                       " (name, next_number) VALUES ($1, $2::bigint) ON CONFLICT (name) DO "
                       "NOTHING",
                   {name, std::to_string(firstIfNew)});
    // Moves the counter and returns its new value under the same lock. From 100 with a size of 10
    // it returns 110, giving the block 100 to 110. A sum outside bigint makes the server refuse
    // the statement, so run throws.
    const PostgresResult taken = connection.run(
        std::string("UPDATE ") + kSerialTable +
            " SET next_number = next_number + $2::bigint WHERE name = $1 RETURNING next_number",
        {name, std::to_string(size)});
    connection.run("COMMIT");
    // The result is still held in taken, so its value can be read after COMMIT.
    const std::int64_t end = std::stoll(libpq().PQgetvalue(taken.get(), 0, 0));
    return {end - size, end};
}

bool giveBackOnPostgres(const DatabaseUrl& url, const std::string& name, const SerialBlock& block)
{
    PostgresConnection connection(url);
    // Moves the counter back to the block's start only while it still stands at the block's end,
    // that is, when no run has reserved after this one.
    const PostgresResult result = connection.run(
        std::string("UPDATE ") + kSerialTable +
            " SET next_number = $2::bigint WHERE name = $1 AND next_number = $3::bigint",
        {name, std::to_string(block.first), std::to_string(block.end)});
    // PQcmdTuples gives the number of changed rows as text.
    return std::string(libpq().PQcmdTuples(result.get())) == "1";
}

struct SqliteClose
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// A SQLite file opened to write, made when missing, waiting for another writer.
class SqliteCounterFile
{
public:
    explicit SqliteCounterFile(const std::string& path)
    {
        sqlite3* db = nullptr;
        // The handle is kept even on failure, since SQLite may return one that holds the error
        // message and must still be closed.
        const int status =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db_.reset(db);
        if (status != SQLITE_OK)
            throw DatabaseError(db ? sqlite3_errmsg(db) : "out of memory");
        // Waits up to 10 seconds for another writer's lock instead of failing at once.
        sqlite3_busy_timeout(db, 10000);
    }
    // Runs a statement with text and number parameters; returns its first column's first
    // row as a number, or the rows it changed when it returns none.
    std::int64_t run(const std::string& sql, const std::string& name = {}, std::int64_t a = 0,
                     std::int64_t b = 0)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw DatabaseError(sqlite3_errmsg(db_.get()));
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> held(statement,
                                                                         sqlite3_finalize);
        // Binds only as many parameters as the statement has: name to ?1, a to ?2 and b to ?3.
        // SQLITE_TRANSIENT makes SQLite copy the name.
        const int parameters = sqlite3_bind_parameter_count(statement);
        if (parameters >= 1)
            sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (parameters >= 2)
            sqlite3_bind_int64(statement, 2, a);
        if (parameters >= 3)
            sqlite3_bind_int64(statement, 3, b);
        const int status = sqlite3_step(statement);
        // A statement with rows gives its first row's first column; later rows are not stepped.
        if (status == SQLITE_ROW)
            return sqlite3_column_int64(statement, 0);
        if (status != SQLITE_DONE)
            throw DatabaseError(sqlite3_errmsg(db_.get()));
        return sqlite3_changes(db_.get());
    }

private:
    std::unique_ptr<sqlite3, SqliteClose> db_;
};

SerialBlock reserveOnSqlite(const DatabaseUrl& url, const std::string& name,
                            std::int64_t firstIfNew, std::int64_t size)
{
    SqliteCounterFile file(url.path);
    // IMMEDIATE takes the write lock before the read, so two runs cannot read the same
    // next_number.
    file.run("BEGIN IMMEDIATE");
    try {
        file.run(kCreateTable);
        file.run(std::string("INSERT OR IGNORE INTO ") + kSerialTable +
                     " (name, next_number) VALUES (?1, ?2)",
                 name, firstIfNew);
        // SQLite turns an integer that overflows into a real number: the sum is made here.
        const std::int64_t first = file.run(
            std::string("SELECT next_number FROM ") + kSerialTable + " WHERE name = ?1", name);
        // From 100 with a size of 10, the counter is set to 110 and the block is 100 to 110.
        std::int64_t end = 0;
        if (__builtin_add_overflow(first, size, &end))
            throw DatabaseError("the counter would leave the range of 64-bit numbers");
        file.run(std::string("UPDATE ") + kSerialTable + " SET next_number = ?2 WHERE name = ?1",
                 name, end);
        file.run("COMMIT");
        return {end - size, end};
    } catch (...) {
        // A failing ROLLBACK is ignored, so the first error is the one that reaches the caller.
        try {
            file.run("ROLLBACK");
        } catch (const DatabaseError&) {
        }
        throw;
    }
}

bool giveBackOnSqlite(const DatabaseUrl& url, const std::string& name, const SerialBlock& block)
{
    SqliteCounterFile file(url.path);
    // A compare-and-set, as on PostgreSQL: one changed row means the counter was moved back.
    return file.run(std::string("UPDATE ") + kSerialTable +
                        " SET next_number = ?2 WHERE name = ?1 AND next_number = ?3",
                    name, block.first, block.end) == 1;
}

} // namespace

SerialBlock reserveSerials(const DatabaseUrl& url, const std::string& name, std::int64_t firstIfNew,
                           std::int64_t count, std::int64_t step)
{
    const std::int64_t size = blockSize(count, step);
    switch (url.engine) {
    case DatabaseUrl::Engine::Postgres:
        return reserveOnPostgres(url, name, firstIfNew, size);
    case DatabaseUrl::Engine::Sqlite:
        return reserveOnSqlite(url, name, firstIfNew, size);
    }
    // Reached only for an engine value outside the two enumerators.
    throw DatabaseError("unknown database");
}

bool giveBackSerials(const DatabaseUrl& url, const std::string& name, const SerialBlock& block)
{
    switch (url.engine) {
    case DatabaseUrl::Engine::Postgres:
        return giveBackOnPostgres(url, name, block);
    case DatabaseUrl::Engine::Sqlite:
        return giveBackOnSqlite(url, name, block);
    }
    return false;
}

} // namespace ombrel::database
