#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ombrel::model {

// A "${...}" in a row's text: "${" up to the first "}" after it. A "${" without a closing
// "}" is plain text. The data merge fills the names of its columns; the names below are the
// system's own and no column fills them.
struct PlaceholderSpan
{
    std::size_t begin = 0; // the "$"
    std::size_t end = 0;   // one after the "}"
    std::string_view name; // between the braces
};

std::vector<PlaceholderSpan> placeholdersIn(std::string_view text);

// The system's placeholders:
//   ${serial}   the ticket's serial number; ${serial:6} with zeros in front up to 6 digits
//   ${date}     the day the job is made, 2026-12-14; ${date:%d.%m.%Y} in a strftime pattern
//   ${time}     the time the job is made, 14:05; ${time:%H:%M:%S} in a strftime pattern
enum class SystemName
{
    Serial,
    Date,
    Time,
};

// The system's name a placeholder's name begins with ("serial" or "serial:..."), or none:
// every such name is the system's, well-formed or not, so that no column can take it.
std::optional<SystemName> systemNameOf(std::string_view name);
std::string_view systemNameText(SystemName name);

inline constexpr int kMaxSerialWidth = 20;

// A well-formed system placeholder: ${serial} or ${serial:N} with N from 1 to 20,
// ${date} or ${time} with or without a pattern after a colon.
struct SystemPlaceholder
{
    SystemName name = SystemName::Serial;
    int width = 0;           // a serial's digits, 0 for as many as it has
    std::string_view format; // a date's or time's strftime pattern
};

// The placeholder a name means, or none when it is no system name or not well-formed
// ("serial:x", "date:"): such a text prints as it stands.
std::optional<SystemPlaceholder> systemPlaceholder(std::string_view name);

// Why a system name is not well-formed, in plain words; empty when it is, or when it is no
// system name.
std::string_view systemPlaceholderProblem(std::string_view name);

// The serial numbers of a layout's tickets: copy k of a job (counted from 0 through a whole
// merge) prints next + k * step.
struct SerialNumbering
{
    std::int64_t next = 1;
    std::int64_t step = 1;

    // Held within the int64 range.
    std::int64_t numberOf(std::int64_t copy) const;
    // The next number once `tickets` tickets have gone out.
    std::int64_t nextAfter(std::int64_t tickets) const { return numberOf(tickets); }
    bool isInitial() const { return next == 1 && step == 1; }

    friend bool operator==(const SerialNumbering&, const SerialNumbering&) = default;
};

// True when the text holds a well-formed ${serial}.
bool holdsSerial(std::string_view text);

} // namespace ombrel::model
