/*
 * Picks the row source for the URL's engine: SQLite gets only the file path, PostgreSQL the whole
 * URL with its keywords.
 */
#include "query_rows.h"

#include "postgres_rows.h"
#include "sqlite_rows.h"

namespace ombrel::database {

std::unique_ptr<merge::RecordSource> openQuery(const DatabaseUrl& url, const std::string& sql)
{
    switch (url.engine) {
    case DatabaseUrl::Engine::Sqlite:
        return std::make_unique<SqliteRows>(url.path, sql);
    case DatabaseUrl::Engine::Postgres:
        return std::make_unique<PostgresRows>(url, sql);
    }
    return nullptr;
}

} // namespace ombrel::database
