#pragma once

#include "model/print_job.h"

class QPrinter;

namespace ombrel::printer {

// The USB route: draws the job as plain text at the origin of a page of `printer`, in the
// painter's default font, without wrapping, and finishes the page, which sends it to the
// printer. Returns false when the printer could not be started.
bool printJobAsText(const model::PrintJob& job, QPrinter& printer);

} // namespace ombrel::printer
