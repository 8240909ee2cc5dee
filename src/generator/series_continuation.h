#pragma once

#include "generation_pass.h"

#include "model/ticket_layout.h"

#include <cstdint>
#include <vector>

namespace ombrel::generator {

// Numbered rows and when their numbers move.
//
// A row with an increment prints its message increased once per copy after the first. The
// window shows, and PRINT sends, the job of the layout as it stands: a repaint changes no
// message. Once tickets of a job have gone out, each such row takes the value of the copy
// after the last one that went out, so that the next job continues the series: "500" with
// increment 1 and copies 3 prints 500, 501 and 502, then reads "503".

// The messages of the numbered rows of `layout` (rows 0 to 17 with an increment, not "~"
// counters) once `tickets` tickets of its job have gone out; nothing for 0 tickets.
std::vector<WriteBack> seriesAfterJob(const model::TicketLayout& layout, std::int64_t tickets);

// The write-backs of a pass that a repaint applies: the height "1" of a scalable-text row
// without one. The pass's increased messages are left out; they say only what the last
// copy prints.
std::vector<WriteBack> repaintWriteBacks(const std::vector<WriteBack>& write_backs);

} // namespace ombrel::generator
