#pragma once

#include "record_source.h"
#include "text_template.h"

#include "model/ticket_layout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace ombrel::merge {

// How many tickets each record prints: a fixed count, or the count its quantity column
// holds (see parseCopyCount).
struct CopyRule
{
    std::int64_t copies = 1;
    std::string quantity_column; // empty: every record prints `copies`
};

// A layout printed once for every record of the data: each record's tickets carry the
// layout with the record's values put into the rows' texts, and they are numbered on from
// the tickets before, so that "~" counters and increments count through the whole run.
//
//     MergeRun run(layout, source, rule);
//     while (run.next())
//         runGenerationPass(run.layout(), {}, sink, {run.firstCopy()});
//
// One record is held at a time. Data that cannot be merged throws DataError: a text naming
// a column the data lacks, or a missing quantity column, from the constructor (line 1);
// a quantity that is no copy count, from next() with the record's line.
class MergeRun
{
public:
    MergeRun(const model::TicketLayout& layout, RecordSource& source, const CopyRule& rule);

    // Moves on to the next record; false after the last one.
    bool next();

    // The current record's layout: the texts filled in, the copies text set to its count.
    const model::TicketLayout& layout() const { return current_; }
    const Record& record() const { return record_; }
    // The number of the record's first ticket, counted from 0 over the whole run.
    std::int64_t firstCopy() const { return first_copy_; }
    std::int64_t copies() const { return copies_; }
    // Records and tickets so far, the current one included.
    std::int64_t records() const { return records_; }
    std::int64_t tickets() const { return first_copy_ + copies_; }

private:
    std::int64_t copiesOf(const Record& record) const;

    RecordSource& source_;
    CopyRule rule_;
    std::optional<std::size_t> quantity_column_;
    std::array<std::optional<TextTemplate>, model::kFieldRowCount> texts_;

    model::TicketLayout current_;
    Record record_;
    std::int64_t first_copy_ = 0;
    std::int64_t copies_ = 0;
    std::int64_t records_ = 0;
};

// "name, seat, price": the columns for a message about a name that is not among them.
std::string columnList(const std::vector<std::string>& columns);

} // namespace ombrel::merge
