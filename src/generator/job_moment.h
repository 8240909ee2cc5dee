#pragma once

#include "model/ticket_layout.h"

#include <ctime>
#include <string>
#include <string_view>

namespace ombrel::generator {

// The moment a job is made, for ${date} and ${time}: taken once per job by the program
// that makes it (the clock, or SOURCE_DATE_EPOCH), so that every ticket of the job and every
// record of a merge prints the same date, and the core never reads a clock.
struct JobMoment
{
    std::tm time{}; // broken down as it prints: local time, or UTC for SOURCE_DATE_EPOCH
};

// The text with the moment in place of every well-formed ${date}, ${date:PATTERN},
// ${time} and ${time:PATTERN} (strftime patterns; ${date} is %Y-%m-%d, ${time} %H:%M).
// Other placeholders stay as they are.
std::string stampedText(std::string_view text, const JobMoment& moment);

// Every row's text stamped with the moment (rows 0 to 18).
void stampJobMoment(model::TicketLayout& layout, const JobMoment& moment);

// True when a text holds a date or time placeholder.
bool holdsMoment(std::string_view text);

} // namespace ombrel::generator
