/*
 * Applies two checks on a query before its rows are used. Its text must hold more than blanks and
 * semicolons. Its result must have at least one column, each with a unique name.
 */
#include "query_columns.h"

#include "database_error.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace ombrel::database {

void checkQueryColumns(const std::vector<std::string>& columns)
{
    if (columns.empty())
        throw DatabaseError("the query returns no columns; it must be a SELECT (or another "
                            "statement that returns rows)");
    std::set<std::string> seen;
    for (const std::string& column : columns) {
        // Names compare byte for byte, so id and ID count as two different columns.
        if (!seen.insert(column).second)
            throw DatabaseError("the query returns two columns named \"" + column +
                                "\"; name each once (SELECT ... AS NAME)");
    }
}

void checkQueryText(const std::string& sql)
{
    if (std::all_of(sql.begin(), sql.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == ';'; }))
        throw DatabaseError("the query is empty");
}

} // namespace ombrel::database
