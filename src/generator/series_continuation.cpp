/*
 * Computes the messages numbered rows take once a job's tickets have gone out, and picks from a
 * pass's write-backs the ones a repaint keeps. Rows skipped by seriesAfterJob are "~" counters and
 * rows whose increment reads as 0.
 */
#include "series_continuation.h"

#include "field_text.h"

#include "model/numeric_value.h"

#include <string>

namespace ombrel::generator {

std::vector<WriteBack> seriesAfterJob(const model::TicketLayout& layout, std::int64_t tickets)
{
    std::vector<WriteBack> messages;
    if (tickets <= 0)
        return messages;
    for (int x = 0; x < model::kGeneratedRowCount; ++x) {
        const model::FieldRow& row = layout.rows[x];
        // The same test as the pass's: these are the rows whose copies count up.
        if (isCopyCounter(row.msg) || model::numericValue(row.inc) == 0)
            continue;
        const std::int64_t next = incrementedValue(row.msg, model::integerValue(row.inc), tickets);
        messages.push_back({x, WriteBack::Member::Msg, std::to_string(next)});
    }
    return messages;
}

std::vector<WriteBack> repaintWriteBacks(const std::vector<WriteBack>& write_backs)
{
    std::vector<WriteBack> applied;
    for (const WriteBack& writeBack : write_backs) {
        // Only height write-backs survive, so a repaint never moves a row's number.
        if (writeBack.member == WriteBack::Member::Height)
            applied.push_back(writeBack);
    }
    return applied;
}

} // namespace ombrel::generator
