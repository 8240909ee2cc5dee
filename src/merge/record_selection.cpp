/*
 * Parses and queries a record selection kept as inclusive ranges of record numbers; an empty list
 * of ranges means every record.
 */
#include "record_selection.h"

#include <algorithm>
#include <limits>

namespace ombrel::merge {

namespace {

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // Keeps everything from the first to the last non-blank character: " 7 " gives "7", and a
    // blank text gives an empty one.
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// A record number: digits only, from 1.
std::optional<std::int64_t> recordNumber(std::string_view text)
{
    text = trimmed(text);
    if (text.empty())
        return std::nullopt;
    std::int64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Refuses a digit before number*10+9 could pass the int64 maximum, so an overlong digit
        // run gives no number instead of overflowing.
        if (number > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    // Rejects 0 in every spelling, "00" included.
    if (number < 1)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<RecordSelection> RecordSelection::parse(std::string_view text)
{
    RecordSelection selection;
    for (;;) {
        const std::size_t comma = text.find(',');
        // Without a comma, substr takes the rest. An empty item, as in "3,,5" or a trailing comma,
        // then fails in recordNumber.
        const std::string_view item = text.substr(0, comma);
        const std::size_t dash = item.find('-');
        const std::optional<std::int64_t> first = recordNumber(item.substr(0, dash));
        const std::optional<std::int64_t> last =
            dash == std::string_view::npos ? first : recordNumber(item.substr(dash + 1));
        if (!first || !last || *last < *first)
            return std::nullopt;
        selection.ranges_.emplace_back(*first, *last);
        if (comma == std::string_view::npos)
            return selection;
        text.remove_prefix(comma + 1);
    }
}

bool RecordSelection::contains(std::int64_t record) const
{
    return all() || std::any_of(ranges_.begin(), ranges_.end(), [&](const auto& range) {
               return record >= range.first && record <= range.second;
           });
}

std::int64_t RecordSelection::last() const
{
    // Starting at 0 makes an empty selection, which means all records, report 0.
    std::int64_t last = 0;
    for (const auto& range : ranges_)
        last = std::max(last, range.second);
    return last;
}

} // namespace ombrel::merge
