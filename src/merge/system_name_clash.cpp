/*
 * Lists the data's columns whose names are system placeholders, each with a message saying what
 * the placeholder prints instead of the column's values.
 */
#include "system_name_clash.h"

#include "model/system_placeholder.h"

namespace ombrel::merge {

namespace {

std::string whatPrints(model::SystemName name)
{
    switch (name) {
    case model::SystemName::Serial:
        return "the ticket's serial number";
    case model::SystemName::Date:
        return "the day the job is made";
    case model::SystemName::Time:
        return "the time the job is made";
    }
    // A SystemName value outside these cases gives an empty description.
    return {};
}

} // namespace

std::vector<NameClash> systemNameClashes(const std::vector<std::string>& columns)
{
    std::vector<NameClash> clashes;
    for (const std::string& column : columns) {
        const std::optional<model::SystemName> name = model::systemNameOf(column);
        if (!name)
            continue;
        // One clash per matching column, in column order, with a repeated column name giving one
        // clash for each time it appears.
        clashes.push_back({column, "the column has a name of the system's: ${" + column +
                                       "} prints " + whatPrints(*name) +
                                       ", never this column's values; rename the column to "
                                       "merge them"});
    }
    return clashes;
}

} // namespace ombrel::merge
