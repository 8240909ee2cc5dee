#pragma once

#include "data_error.h"
#include "job_pattern.h"
#include "record_selection.h"
#include "record_source.h"
#include "text_template.h"
#include "value_check.h"

#include "model/ticket_layout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel::merge {

// How many tickets each record prints: a fixed count, or the count its quantity column
// holds (see parseCopyCount).
struct CopyRule
{
    std::int64_t copies = 1;
    std::string quantity_column; // empty: every record prints `copies`
};

// How a run treats the records of the data.
struct MergeOptions
{
    CopyRule copies;
    RecordSelection records; // the records that print; the others are read, not merged
    // Values go into the texts as given, printer commands included: nothing is refused for
    // what it would make the job do (see ValueCheck).
    bool allow_commands = false;
    // False for a run that only checks and counts the records: their values are checked,
    // but not put into the texts, and layout() keeps the layout's own texts.
    bool fill_texts = true;
};

// A layout printed once for every record of the data: each record's tickets carry the
// layout with the record's values put into the rows' texts, and they are numbered on from
// the tickets before, so that "~" counters and increments count through the whole run.
//
//     MergeRun run(layout, source, rule);
//     while (run.next())
//         runGenerationPass(run.layout(), sink, {run.firstCopy()});
//
// or, where only the job's bytes are wanted, run.writeJob(...) for each record, which puts
// the record's texts into the fields made once for the run (see JobPattern).
//
// One record is held at a time. A text naming a column the data lacks, or a missing
// quantity column, throws DataError from the constructor (line 1). What is wrong with one
// record is its problems(): a record the data source could not read, a quantity that is no
// copy count, values that would change the job; such a record prints nothing, and the run
// goes on to the next one so that every problem of the data can be said.
class MergeRun
{
public:
    MergeRun(const model::TicketLayout& layout, RecordSource& source, const MergeOptions& options);

    // Moves on to the next selected record, or to one that could not be read; false after
    // the last one.
    bool next();

    // What is wrong with the current record, with its line; empty for a record that prints.
    const std::vector<DataError>& problems() const { return problems_; }

    // The current record's layout: the texts filled in, the copies text set to its count.
    const model::TicketLayout& layout() const { return current_; }
    const Record& record() const { return record_; }
    // The number of the record's first ticket, counted from 0 over the whole run.
    std::int64_t firstCopy() const { return first_copy_; }
    std::int64_t copies() const { return copies_; }
    // Records and tickets so far, the current one included.
    std::int64_t records() const { return records_; }
    std::int64_t tickets() const { return first_copy_ + copies_; }
    // Records of the data read so far, selected or not.
    std::int64_t recordsRead() const { return records_read_; }

    // The current record's job, byte for byte what
    // generator::runGenerationPass(layout(), nullptr, {firstCopy()}) makes of it, handed
    // to `out` in pieces as it is made.
    void writeJob(JobPattern::Output output, const std::function<void(std::string_view)>& out);

private:
    std::optional<std::int64_t> copiesOf(const Record& record);
    void fillTexts();

    RecordSource& source_;
    MergeOptions options_;
    std::optional<std::size_t> quantity_column_;
    std::array<std::optional<TextTemplate>, model::kFieldRowCount> texts_;
    // The checks of the values that land in the generated rows, unless commands are allowed.
    std::array<std::optional<ValueCheck>, model::kGeneratedRowCount> checks_;
    std::optional<JobPattern> pattern_; // made at the first writeJob

    model::TicketLayout current_;
    Record record_;
    std::vector<DataError> problems_;
    std::int64_t first_copy_ = 0;
    std::int64_t copies_ = 0;
    std::int64_t records_ = 0;
    std::int64_t records_read_ = 0;
};

// "name, seat, price": the columns for a message about a name that is not among them.
std::string columnList(const std::vector<std::string>& columns);

} // namespace ombrel::merge
