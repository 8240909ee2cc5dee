#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace ombrel::merge {

// Which records of the data print, counted from 1 in the order of the file: all of them,
// or the numbers and ranges a person lists, as "2-10,15".
class RecordSelection
{
public:
    // Every record.
    RecordSelection() = default;

    // "2-10,15": numbers and ranges from 1, parted by commas, blanks allowed around them.
    // None for anything else: an empty list, 0, a range that runs backwards.
    static std::optional<RecordSelection> parse(std::string_view text);

    bool all() const { return ranges_.empty(); }
    bool contains(std::int64_t record) const;
    // The highest record named; 0 when all are selected.
    std::int64_t last() const;

private:
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges_; // first and last, inclusive
};

} // namespace ombrel::merge
