/*
 * Works out the text a field row prints in a given copy. fieldTextOfCopy tries a copy counter
 * first, then a nonzero increment, then serial placeholders, and otherwise prints the message as
 * it stands.
 */
#include "field_text.h"

#include "serial_text.h"

#include "model/numeric_value.h"

#include <algorithm>
#include <limits>

namespace ombrel::generator {

bool isCopyCounter(std::string_view msg)
{
    return !msg.empty() && msg.back() == '~';
}

std::string counterText(double base, std::int64_t k)
{
    return std::to_string(model::truncateToInteger(base + static_cast<double>(k)));
}

std::int64_t incrementedValue(std::string_view msg, std::int64_t increment, std::int64_t k)
{
    constexpr auto kLowest = static_cast<__int128>(std::numeric_limits<std::int64_t>::min());
    constexpr auto kHighest = static_cast<__int128>(std::numeric_limits<std::int64_t>::max());
    // The sum is computed in 128 bits, where an int64 product plus an int64 cannot overflow, then
    // clamped back. A whole number of 5 with increment 2 gives 11 in copy 3.
    const __int128 value = static_cast<__int128>(model::integerValue(msg)) +
                           static_cast<__int128>(increment) * static_cast<__int128>(k);
    return static_cast<std::int64_t>(std::clamp(value, kLowest, kHighest));
}

std::string fieldTextOfCopy(const model::FieldRow& row, std::int64_t k,
                            const model::SerialNumbering& serial)
{
    if (isCopyCounter(row.msg))
        return counterText(model::numericValue(row.msg), k);
    // Copy 0 prints the message unchanged even when the row has an increment, because k must be at
    // least 1.
    if (k >= 1 && model::numericValue(row.inc) != 0)
        return std::to_string(incrementedValue(row.msg, model::integerValue(row.inc), k));
    if (model::holdsSerial(row.msg))
        return SerialText(row.msg).print(serial.numberOf(k));
    return row.msg;
}

} // namespace ombrel::generator
