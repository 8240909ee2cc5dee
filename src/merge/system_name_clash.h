#pragma once

#include <string>
#include <vector>

namespace ombrel::merge {

// One column of the data that has a name of the system's placeholders (serial, date, time):
// ${serial} always prints the serial number, so the column's values are never merged.
struct NameClash
{
    std::string column;
    std::string message; // what prints instead, and what to do
};

// The columns of `columns` that clash with the system's names, in their order.
std::vector<NameClash> systemNameClashes(const std::vector<std::string>& columns);

} // namespace ombrel::merge
