/*
 * Chooses the moment a job is stamped with. A set SOURCE_DATE_EPOCH must parse in full as a
 * non-negative number of seconds and is broken down in UTC; without it, the current clock is
 * broken down in local time.
 */
#include "job_clock.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace ombrel::cli {

generator::JobMoment jobMoment()
{
    generator::JobMoment moment;
    if (const char* fixed = std::getenv("SOURCE_DATE_EPOCH"); fixed != nullptr) {
        const std::string_view text(fixed);
        long long seconds = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        const auto time = static_cast<std::time_t>(seconds);
        // Refuses an empty value, trailing text such as "12x", a negative count, or one that
        // gmtime_r cannot break down; from_chars also refuses a leading '+' or space.
        if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
            seconds < 0 || gmtime_r(&time, &moment.time) == nullptr)
            throw CliError{kBadInput,
                           QStringLiteral("SOURCE_DATE_EPOCH must be a whole number of seconds "
                                          "since 1970, not \"%1\"")
                               .arg(QString::fromLocal8Bit(fixed))};
        return moment;
    }
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &moment.time);
    return moment;
}

} // namespace ombrel::cli
