#pragma once

#include "merge/record_source.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ombrel::database {

// The rows of one query on a SQLite file as the records of a merge, stepped one at a time,
// so that a result of any size holds one row in memory. The file is opened read-only and
// the query runs once, inside a transaction, so that it reads one state of the file; a
// statement that would write is refused before it runs. The result's column names are
// the columns; a value is its text as SQLite gives it (an integer "2", a real "2.0"), NULL
// an empty value. A record's line is its row, counted from 1.
class SqliteRows : public merge::RecordSource
{
public:
    // Throws DatabaseError with SQLite's message when the file cannot be opened or the
    // query cannot run.
    SqliteRows(const std::string& path, const std::string& sql);
    ~SqliteRows() override;
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    const std::vector<std::string>& columns() const override { return columns_; }
    // Throws merge::DataError for a row whose text is not UTF-8 (and reads on at the next
    // call), and for a query that fails part-way (the rows then end).
    bool next(merge::Record& record) override;

private:
    std::string failure() const;
    void close();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    std::vector<std::string> columns_;
    bool ended_ = false;
    std::int64_t row_ = 0;
};

} // namespace ombrel::database
