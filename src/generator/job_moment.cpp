/*
 * Replaces the date and time placeholders of row texts with one fixed moment, formatted by
 * strftime. stampJobMoment rebuilds only the rows in which holdsMoment finds such a placeholder,
 * and stampedText does the rebuilding. It copies the text between placeholders and formats each
 * date or time placeholder with its own pattern or a default one.
 */
#include "job_moment.h"

#include "model/system_placeholder.h"

#include <array>

namespace ombrel::generator {

namespace {

// A pattern's text for the moment. strftime says nothing about a result that does not fit
// but returns 0; a pattern that prints nothing returns 0 as well, and then prints nothing.
std::string formatted(std::string_view pattern, const std::tm& time)
{
    const std::string format(pattern);
    std::array<char, 512> buffer{};
    const std::size_t written = std::strftime(buffer.data(), buffer.size(), format.c_str(), &time);
    return std::string(buffer.data(), written);
}

std::string_view patternOf(const model::SystemPlaceholder& placeholder)
{
    if (!placeholder.format.empty())
        return placeholder.format;
    // Any placeholder without a pattern that is not a date gets the time pattern.
    return placeholder.name == model::SystemName::Date ? "%Y-%m-%d" : "%H:%M";
}

} // namespace

std::string stampedText(std::string_view text, const JobMoment& moment)
{
    std::string out;
    std::size_t at = 0;
    for (const model::PlaceholderSpan& span : model::placeholdersIn(text)) {
        const std::optional<model::SystemPlaceholder> placeholder =
            model::systemPlaceholder(span.name);
        // A skipped span is not appended here, and `at` stays where it was, so the next append or
        // the final one copies ${serial} and unknown placeholders verbatim.
        if (!placeholder || placeholder->name == model::SystemName::Serial)
            continue;
        out.append(text.substr(at, span.begin - at));
        out.append(formatted(patternOf(*placeholder), moment.time));
        // Moving `at` past the span keeps the placeholder's own text out of the result.
        at = span.end;
    }
    out.append(text.substr(at));
    return out;
}

bool holdsMoment(std::string_view text)
{
    for (const model::PlaceholderSpan& span : model::placeholdersIn(text)) {
        const std::optional<model::SystemPlaceholder> placeholder =
            model::systemPlaceholder(span.name);
        if (placeholder && placeholder->name != model::SystemName::Serial)
            return true;
    }
    return false;
}

void stampJobMoment(model::TicketLayout& layout, const JobMoment& moment)
{
    for (model::FieldRow& row : layout.rows) {
        // Rows without a date or time placeholder keep their text untouched instead of being
        // rebuilt.
        if (holdsMoment(row.msg))
            row.msg = stampedText(row.msg, moment);
    }
}

} // namespace ombrel::generator
