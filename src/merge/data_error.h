#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ombrel::merge {

// Data that cannot be merged: a line that is not well-formed, a column a text names that
// the data lacks, a quantity that is no copy count, a value that would change what the
// job's commands do. The message says what is wrong in plain words; the line, counted from
// 1, says where.
class DataError : public std::runtime_error
{
public:
    enum class Kind
    {
        Unreadable, // the data cannot be read or merged as it stands
        ChangesJob, // a value that would act as printer commands or end a code's data
    };

    DataError(std::int64_t line, const std::string& message, Kind kind = Kind::Unreadable)
        : std::runtime_error(message), line_(line), kind_(kind)
    {}

    std::int64_t line() const { return line_; }
    Kind kind() const { return kind_; }

private:
    std::int64_t line_;
    Kind kind_;
};

} // namespace ombrel::merge
