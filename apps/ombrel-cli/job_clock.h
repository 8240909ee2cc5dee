#pragma once

#include "cli_error.h"

#include "generator/job_moment.h"

namespace ombrel::cli {

// The moment a job is made, for ${date} and ${time}: SOURCE_DATE_EPOCH (seconds since
// 1970, as Debian's tools read it) when it is set, broken down in UTC so that the same
// value prints the same date on every machine; else the clock, in local time. A
// SOURCE_DATE_EPOCH that is no whole number of seconds is a CliError (kBadInput).
generator::JobMoment jobMoment();

} // namespace ombrel::cli
