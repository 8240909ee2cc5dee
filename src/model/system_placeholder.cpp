/*
 * Finds "${...}" spans in a row's text and sorts their names into the system's serial, date and
 * time placeholders. systemNameOf claims a name by its prefix, and systemPlaceholderProblem judges
 * what follows the colon. systemPlaceholder parses a name only once that check comes back empty,
 * so its stoi never sees bad digits. SerialNumbering turns a copy index into a number without
 * overflowing.
 */
#include "system_placeholder.h"

#include <algorithm>
#include <limits>
#include <string>

namespace ombrel::model {

namespace {

// Indexed by SystemName, so this order must match the enum's order.
constexpr std::string_view kNames[] = {"serial", "date", "time"};

} // namespace

std::vector<PlaceholderSpan> placeholdersIn(std::string_view text)
{
    std::vector<PlaceholderSpan> spans;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find("${", at);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = text.find('}', open + 2);
        if (close == std::string_view::npos)
            break;
        // For "x${serial:6}y" this gives begin 1, end 12 and name "serial:6". A name is cut at the
        // first "}", so "${a${b}" names "a${b".
        spans.push_back({open, close + 1, text.substr(open + 2, close - open - 2)});
        at = close + 1;
    }
    return spans;
}

std::optional<SystemName> systemNameOf(std::string_view name)
{
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        // The prefix must be followed by a colon, so "serialx" is no system name, while "serial:"
        // is one and is left for the problem check to reject.
        if (name == kNames[i] || (name.starts_with(kNames[i]) && name.size() > kNames[i].size() &&
                                  name[kNames[i].size()] == ':'))
            return static_cast<SystemName>(i);
    }
    return std::nullopt;
}

std::string_view systemNameText(SystemName name)
{
    return kNames[static_cast<std::size_t>(name)];
}

std::string_view systemPlaceholderProblem(std::string_view name)
{
    const std::optional<SystemName> system = systemNameOf(name);
    if (!system)
        return {};
    const std::string_view base = systemNameText(*system);
    if (name.size() == base.size())
        return {};
    const std::string_view after = name.substr(base.size() + 1);
    if (*system != SystemName::Serial)
        return after.empty() ? "a date or time pattern after the colon is missing"
                             : std::string_view();
    // Allowing at most two digits keeps stoi within range; the width check below then rejects "0"
    // and 21 to 99.
    const bool digits =
        !after.empty() && after.size() <= 2 &&
        std::all_of(after.begin(), after.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits)
        return "the serial's width must be a number of digits from 1 to 20";
    const int width = std::stoi(std::string(after));
    if (width < 1 || width > kMaxSerialWidth)
        return "the serial's width must be a number of digits from 1 to 20";
    return {};
}

std::optional<SystemPlaceholder> systemPlaceholder(std::string_view name)
{
    const std::optional<SystemName> system = systemNameOf(name);
    if (!system || !systemPlaceholderProblem(name).empty())
        return std::nullopt;
    SystemPlaceholder placeholder;
    placeholder.name = *system;
    const std::size_t base = systemNameText(*system).size();
    if (name.size() == base)
        return placeholder;
    // The pattern is a view into `name` and stays valid only while the caller's text lives.
    const std::string_view after = name.substr(base + 1);
    if (*system == SystemName::Serial)
        placeholder.width = std::stoi(std::string(after));
    else
        placeholder.format = after;
    return placeholder;
}

std::int64_t SerialNumbering::numberOf(std::int64_t copy) const
{
    constexpr auto kLowest = static_cast<__int128>(std::numeric_limits<std::int64_t>::min());
    constexpr auto kHighest = static_cast<__int128>(std::numeric_limits<std::int64_t>::max());
    // Computed in 128 bits, where next + step * copy cannot overflow, then clamped. With next at
    // the int64 maximum and step 1, copy 1 stays at the maximum.
    const __int128 value =
        static_cast<__int128>(next) + static_cast<__int128>(step) * static_cast<__int128>(copy);
    return static_cast<std::int64_t>(std::clamp(value, kLowest, kHighest));
}

bool holdsSerial(std::string_view text)
{
    // Only well-formed serials count, so "${serial:x}" does not.
    for (const PlaceholderSpan& span : placeholdersIn(text)) {
        const std::optional<SystemPlaceholder> placeholder = systemPlaceholder(span.name);
        if (placeholder && placeholder->name == SystemName::Serial)
            return true;
    }
    return false;
}

} // namespace ombrel::model
