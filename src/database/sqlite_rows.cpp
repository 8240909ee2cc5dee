/*
 * Runs one read-only SELECT on a SQLite file and hands out its rows one per next() call as merge
 * records. The constructor opens the file, begins a transaction and prepares the statement. It
 * refuses empty, multi-statement or writing SQL, then takes the column names. Each failure there
 * closes the handle before throwing, because a constructor that throws gets no destructor call.
 * next() steps the statement, turns each column into text, and stops for good once the rows end or
 * a step fails.
 */
#include "sqlite_rows.h"

#include "database_error.h"
#include "query_columns.h"

#include "merge/data_error.h"
#include "model/unicode_text.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace ombrel::database {

namespace {

// How long a query waits for a writer that holds the file, in milliseconds.
constexpr int kBusyWaitMs = 5000;

// True when what follows the first statement is only whitespace and semicolons, such as the "\n"
// after "SELECT 1;". A trailing semicolon or newline is then not taken as a second statement.
bool onlyBlanks(const char* text)
{
    const std::string_view rest(text);
    return std::all_of(rest.begin(), rest.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == ';';
    });
}

} // namespace

SqliteRows::SqliteRows(const std::string& path, const std::string& sql)
{
    checkQueryText(sql);
    // The file must exist: opening read-only never makes an empty database of a mistyped
    // name.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle that holds the message and must be closed. Having
        // no handle at all means SQLite could not allocate one.
        const std::string message = db_ ? failure() : std::string("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(message);
    }
    // Without a busy wait, a query that meets a writer's lock fails at once instead of waiting up
    // to five seconds.
    sqlite3_busy_timeout(db_, kBusyWaitMs);
    const char* tail = nullptr;
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement_, &tail) !=
            SQLITE_OK) {
        const std::string message = failure();
        close();
        throw DatabaseError(message);
    }
    const char* refusal = nullptr;
    // Prepare leaves the statement null for text that holds no statement, such as only spaces or
    // comments.
    if (statement_ == nullptr)
        refusal = "the query is empty";
    else if (tail != nullptr && !onlyBlanks(tail))
        refusal = "the query holds more than one statement; give one SELECT";
    else if (!sqlite3_stmt_readonly(statement_))
        refusal = "the statement would change the database; a merge only reads";
    if (refusal != nullptr) {
        close();
        throw DatabaseError(refusal);
    }
    for (int column = 0; column < sqlite3_column_count(statement_); ++column)
        columns_.emplace_back(sqlite3_column_name(statement_, column));
    // checkQueryColumns may throw. Closing here frees the handle and statement that the
    // destructor, which is not called for a throwing constructor, would have freed.
    try {
        checkQueryColumns(columns_);
    } catch (...) {
        close();
        throw;
    }
}

SqliteRows::~SqliteRows()
{
    close();
}

void SqliteRows::close()
{
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

std::string SqliteRows::failure() const
{
    return sqlite3_errmsg(db_);
}

bool SqliteRows::next(merge::Record& record)
{
    // Once the rows have ended or failed, the statement is not stepped again, so later calls keep
    // returning false.
    if (ended_)
        return false;
    const int status = sqlite3_step(statement_);
    if (status == SQLITE_DONE) {
        ended_ = true;
        return false;
    }
    if (status != SQLITE_ROW) {
        ended_ = true;
        // The failing row is reported as one past the last row handed out.
        throw merge::DataError(row_ + 1, "the query stopped: " + failure());
    }
    // The count moves on before the UTF-8 check, so a row that throws is skipped and the next call
    // reads the row after it.
    record.line = ++row_;
    record.values.resize(columns_.size());
    for (std::size_t column = 0; column < columns_.size(); ++column) {
        const int field = static_cast<int>(column);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, field));
        // SQL NULL gives a null text pointer and becomes an empty value.
        if (text == nullptr) {
            record.values[column].clear();
            continue;
        }
        // The length comes from sqlite3_column_bytes, taken after the text call, so a value
        // holding NUL bytes keeps its full length.
        record.values[column].assign(
            text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, field)));
        if (model::firstInvalidUtf8(record.values[column]) != std::string::npos)
            throw merge::DataError(record.line,
                                   "column " + columns_[column] + ": the value is not UTF-8 text");
    }
    return true;
}

} // namespace ombrel::database
