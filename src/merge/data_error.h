#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ombrel::merge {

// Data that cannot be merged: a line that is not well-formed, a column a text names that
// the data lacks, a quantity that is no copy count. The message says what is wrong in plain
// words; the line, counted from 1, says where.
class DataError : public std::runtime_error
{
public:
    DataError(std::int64_t line, const std::string& message)
        : std::runtime_error(message), line_(line)
    {}

    std::int64_t line() const { return line_; }

private:
    std::int64_t line_;
};

} // namespace ombrel::merge
