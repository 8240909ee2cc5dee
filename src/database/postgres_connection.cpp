/*
 * Wraps one libpq connection, reaching every libpq function through the lazily loaded library,
 * which the constructor checks first. The constructor completes the keyword list and connects. run
 * executes a statement with text parameters and turns any failure into a DatabaseError. failure
 * condenses libpq's message to one line. Results are handed back as PostgresResult, which clears
 * them with PQclear when it goes.
 */
#include "postgres_connection.h"

#include "database_error.h"

#include "postgres_library.h"

namespace ombrel::database {

namespace {

// libpq's messages span lines ("...failed: FATAL:  ...\n\tIs the server running...?"):
// one line for an error message, blanks run together.
std::string oneLine(const std::string& text)
{
    std::string line;
    bool blank = false;
    for (const char c : text) {
        // Any run of spaces, tabs and line breaks becomes one space, and none is kept at either
        // end: "a\n\tb\n" becomes "a b".
        if (c == '\n' || c == '\t' || c == '\r' || c == ' ') {
            blank = !line.empty();
            continue;
        }
        if (blank)
            line += ' ';
        blank = false;
        line += c;
    }
    return line;
}

// Receives the server's notices and drops them.
void ignoreNotice(void*, const char*) {}

} // namespace

void PostgresResultClear::operator()(pg_result* result) const
{
    libpq().PQclear(result);
}

PostgresConnection::PostgresConnection(const DatabaseUrl& url)
{
    if (!libpq().loaded())
        throw DatabaseError(libpq().failure());
    // Works on a copy, so the fixed keywords can be added after the URL's own without changing the
    // URL.
    std::vector<std::pair<std::string, std::string>> keywords = url.keywords;
    keywords.emplace_back("client_encoding", "UTF8");
    keywords.emplace_back("application_name", "ombrel");
    bool timeout_given = false;
    for (const auto& [name, value] : keywords)
        timeout_given = timeout_given || name == "connect_timeout";
    // A limit of 10 seconds is added only when the URL's parameters give no connect_timeout of
    // their own.
    if (!timeout_given)
        keywords.emplace_back("connect_timeout", "10");
    // These pointers point into keywords, which is not changed after this point. Both arrays end
    // with nullptr as PQconnectdbParams requires, and the final 0 keeps a dbname value from being
    // read as a connection string.
    std::vector<const char*> names;
    std::vector<const char*> values;
    for (const auto& [name, value] : keywords) {
        names.push_back(name.c_str());
        values.push_back(value.c_str());
    }
    names.push_back(nullptr);
    values.push_back(nullptr);
    connection_ = libpq().PQconnectdbParams(names.data(), values.data(), 0);
    if (connection_ == nullptr)
        throw DatabaseError("out of memory for the connection");
    if (libpq().PQstatus(connection_) != CONNECTION_OK) {
        // The message is read from the connection, so it is taken before PQfinish frees it.
        std::string message = failure();
        if (libpq().PQconnectionNeedsPassword(connection_))
            message += " (the server asks for a password: put it in ~/.pgpass, in the file "
                       "PGPASSFILE names, or in PGPASSWORD)";
        libpq().PQfinish(connection_);
        connection_ = nullptr;
        throw DatabaseError(message);
    }
    libpq().PQsetNoticeProcessor(connection_, ignoreNotice, nullptr);
}

PostgresConnection::~PostgresConnection()
{
    if (connection_ != nullptr)
        libpq().PQfinish(connection_);
}

std::string PostgresConnection::failure(const pg_result* result) const
{
    if (result != nullptr) {
        // The primary field holds the server's words without severity or detail lines; without it
        // the connection's message is used.
        if (const char* primary = libpq().PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY))
            return oneLine(primary);
    }
    const std::string message = oneLine(libpq().PQerrorMessage(connection_));
    return message.empty() ? std::string("the server gave no reason") : message;
}

PostgresResult PostgresConnection::run(const std::string& sql,
                                       const std::vector<std::string>& parameters)
{
    std::vector<const char*> values;
    for (const std::string& parameter : parameters)
        values.push_back(parameter.c_str());
    // Null types let the server infer each parameter's type. Null lengths and formats send the
    // parameters as text C strings, and the last 0 asks for text results.
    PostgresResult result(libpq().PQexecParams(connection_, sql.c_str(),
                                               static_cast<int>(values.size()), nullptr,
                                               values.data(), nullptr, nullptr, 0));
    // A null result counts as a failure; failure() then falls back to the connection's message.
    const ExecStatusType status = result ? libpq().PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw DatabaseError(failure(result.get()));
    return result;
}

} // namespace ombrel::database
