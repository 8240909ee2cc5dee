#pragma once

#include <string>
#include <vector>

namespace ombrel::database {

// Throws DatabaseError when a query's result cannot be the columns of a merge: it has no
// column, or names one twice (a ${NAME} would not know which it means).
void checkQueryColumns(const std::vector<std::string>& columns);

// Throws DatabaseError when the query text holds nothing to run.
void checkQueryText(const std::string& sql);

} // namespace ombrel::database
