#pragma once

#include "print_job_writer.h"
#include "print_route.h"

#include <QString>

namespace ombrel::printer {

// What became of a job on the network route, in plain words: taken whole, or how far it
// got before the connection ended, the job was stopped on purpose or the printer stalled
// for `stall_ms`. Counts of a cut job are upper bounds: the system knows what it put on
// the wire, not what the printer read of it.
QString networkOutcomeText(const JobOutcome& outcome, PrintJobWriter::Ending ending, int stall_ms);

// A count with thousands separators, "1,234,567".
QString countText(qint64 count);

// A time rounded up to whole seconds: "1 second", "30 seconds".
QString secondsText(int milliseconds);

} // namespace ombrel::printer
