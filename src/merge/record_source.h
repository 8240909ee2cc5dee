#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::merge {

// One record of the data: its values in the order of the columns.
struct Record
{
    std::vector<std::string> values;
    std::int64_t line = 0; // the line of the data where the record starts, from 1
};

// Where the records of a merge come from, one at a time, so that a run of any length holds
// one record at a time.
class RecordSource
{
public:
    virtual ~RecordSource() = default;

    // The column names, in order.
    virtual const std::vector<std::string>& columns() const = 0;

    // Reads the next record into `record`; false after the last one. Throws DataError for
    // data that cannot be read. Every record has as many values as there are columns.
    virtual bool next(Record& record) = 0;
};

} // namespace ombrel::merge
