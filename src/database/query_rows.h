#pragma once

#include "database_url.h"

#include "merge/record_source.h"

#include <memory>
#include <string>

namespace ombrel::database {

// The rows of `sql` on the database `url` names, as the records of a merge (see
// PostgresRows and SqliteRows). Throws DatabaseError.
std::unique_ptr<merge::RecordSource> openQuery(const DatabaseUrl& url, const std::string& sql);

} // namespace ombrel::database
