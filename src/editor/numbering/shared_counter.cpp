/*
 * Checks a shared counter's settings in order (the URL's form, whether the URL parses, then the
 * name) and returns the first problem as a sentence for the dialog.
 */
#include "editor/numbering/shared_counter.h"

#include "database/database_error.h"
#include "database/database_url.h"

namespace ombrel::editor {

QString sharedCounterProblem(const SharedCounter& counter)
{
    // No URL means no counter, and that is not a problem whatever the name says.
    if (!counter.isSet())
        return {};
    const std::string url = counter.url.toStdString();
    if (!database::isDatabaseUrl(url))
        return QStringLiteral("The counter's database is named by a URL, sqlite:PATH or "
                              "postgresql://[user@]host[:port]/dbname.");
    try {
        // Parsed only to catch a DatabaseError; the result is thrown away.
        database::parseDatabaseUrl(url);
    } catch (const database::DatabaseError& error) {
        return QStringLiteral("The counter's database URL cannot be used: %1")
            .arg(QString::fromStdString(error.what()));
    }
    if (counter.name.trimmed().isEmpty())
        return QStringLiteral("A shared counter needs a name, as every station that shares "
                              "it calls it (gate-a, for instance).");
    return {};
}

} // namespace ombrel::editor
