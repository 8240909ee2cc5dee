#pragma once

#include "merge/merge_run.h"

#include "csv/csv_reader.h"

#include <sstream>
#include <string>
#include <vector>

namespace ombrel::merge::test {

// The problems of the records of `data` (a CSV file with a column "name"), merged into a
// layout whose first row reads "Guest ${name}", as a run with or without commands allowed
// finds them.
inline std::vector<std::string> problemsOf(const std::string& data, bool allow_commands)
{
    model::TicketLayout layout;
    layout.rows[0].msg = "Guest ${name}";
    std::istringstream in(data);
    csv::CsvReader reader(in);
    MergeOptions options;
    options.allow_commands = allow_commands;
    MergeRun run(layout, reader, options);
    std::vector<std::string> said;
    while (run.next()) {
        for (const DataError& problem : run.problems())
            said.push_back(problem.what());
    }
    return said;
}

} // namespace ombrel::merge::test
