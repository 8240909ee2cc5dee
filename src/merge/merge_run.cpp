/*
 * Drives a merge one record at a time. The constructor binds each row's placeholder template to
 * the data's columns and finds the quantity column. next() reads records until one is selected,
 * checks and fills its values into a working copy of the layout, and counts its copies. writeJob()
 * then turns that copy into job bytes. first_copy_ carries ticket numbering across records and is
 * advanced at the start of each next() by the previous record's copies, so next() must run before
 * a record's layout(), firstCopy() or writeJob() are used.
 */
#include "merge_run.h"

#include "copy_count.h"
#include "data_error.h"
#include "shown_text.h"
#include "value_check.h"

#include "generator/generation_pass.h"
#include "model/numeric_value.h"

#include <algorithm>

namespace ombrel::merge {

namespace {

constexpr std::int64_t kHeaderLine = 1;

} // namespace

// Each name goes through shownText, so control bytes in a column name reach the message escaped;
// names are joined by ", " with nothing before the first.
std::string columnList(const std::vector<std::string>& columns)
{
    std::string list;
    for (const std::string& column : columns) {
        if (!list.empty())
            list += ", ";
        list += shownText(column);
    }
    return list;
}

MergeRun::MergeRun(const model::TicketLayout& layout, RecordSource& source,
                   const MergeOptions& options)
    : source_(source), options_(options), current_(layout)
{
    const std::vector<std::string>& columns = source.columns();
    for (int x = 0; x < model::kFieldRowCount; ++x) {
        TextTemplate text(layout.rows[x].msg);
        if (!text.hasPlaceholders())
            continue;
        // bind returns the first name it cannot find, so one unknown column stops the whole run
        // before any record is read.
        if (const std::string missing = text.bind(columns); !missing.empty())
            throw DataError(kHeaderLine,
                            "row " + std::to_string(x + 1) + "'s text names ${" +
                                shownText(missing) + "}, but the data has no column \"" +
                                shownText(missing) + "\"; its columns are " + columnList(columns));
        texts_[x] = std::move(text);
        // Only rows below kGeneratedRowCount get a value check; later rows are filled but never
        // checked.
        if (!options.allow_commands && x < model::kGeneratedRowCount)
            checks_[x].emplace(layout.rows[x], x);
    }
    const std::string& quantity = options.copies.quantity_column;
    if (!quantity.empty()) {
        const auto column = std::find(columns.begin(), columns.end(), quantity);
        if (column == columns.end())
            throw DataError(kHeaderLine, "the data has no quantity column \"" +
                                             shownText(quantity) + "\"; its columns are " +
                                             columnList(columns));
        // The column's position, not its name, is kept so copiesOf reads each record's value by
        // index.
        quantity_column_ = static_cast<std::size_t>(column - columns.begin());
    }
}

bool MergeRun::next()
{
    // Skips records outside the selection. Each pass first moves first_copy_ past the previous
    // record's tickets: records of 3 then 2 copies start at 0 and 3, and the next at 5.
    for (;;) {
        first_copy_ = model::saturatingAdd(first_copy_, copies_);
        copies_ = 0;
        problems_.clear();
        try {
            if (!source_.next(record_))
                return false;
        } catch (const DataError& error) {
            // A record that could not be read is said whether it is selected or not.
            ++records_read_;
            // copies_ stays 0, so an unreadable record adds no tickets and current_ keeps the
            // previous record's texts.
            problems_.push_back(error);
            return true;
        }
        ++records_read_;
        // records_read_ counts from 1, the numbering RecordSelection uses, and includes unreadable
        // records.
        if (!options_.records.contains(records_read_))
            continue;
        ++records_;
        // copiesOf runs before fillTexts, so a quantity problem is listed ahead of any value
        // problem; an unusable quantity gives 0 copies.
        const std::optional<std::int64_t> copies = copiesOf(record_);
        fillTexts();
        copies_ = copies.value_or(0);
        // The copies text is set even for 0 or an invalid count, so it always matches copies().
        current_.copies = std::to_string(copies_);
        return true;
    }
}

void MergeRun::fillTexts()
{
    const std::vector<std::string>& columns = source_.columns();
    for (int x = 0; x < model::kFieldRowCount; ++x) {
        // A row without placeholders keeps the layout's own text in current_.
        if (!texts_[x])
            continue;
        // Values are checked as they land, with line breaks already made spaces and ends_text
        // telling whether the value gives the text its last character.
        if (x < model::kGeneratedRowCount && checks_[x]) {
            texts_[x]->forEachValue(record_.values, [&](std::size_t column, std::string_view value,
                                                        bool ends_text) {
                if (auto problem = checks_[x]->problem(value, ends_text))
                    problems_.emplace_back(
                        record_.line, "column " + shownText(columns.at(column)) + ": " + *problem,
                        DataError::Kind::ChangesJob);
            });
        }
        // With fill_texts false the checks still run, but current_ keeps the layout's texts.
        if (options_.fill_texts)
            texts_[x]->fillInto(current_.rows[x].msg, record_.values);
    }
}

void MergeRun::writeJob(JobPattern::Output output, const std::function<void(std::string_view)>& out)
{
    // The pattern is built once, from the first record written, with the templated rows open;
    // later records differ only in those rows' texts and reuse it.
    if (!pattern_) {
        std::array<bool, model::kFieldRowCount> open{};
        for (int x = 0; x < model::kFieldRowCount; ++x)
            open[x] = texts_[x].has_value();
        pattern_.emplace(current_, open);
    }
    if (pattern_->usable()) {
        pattern_->write(current_, first_copy_, output, out);
        return;
    }
    // When the pattern cannot reproduce the generator's bytes, the full pass runs for each record
    // and is written the same way.
    JobPattern::write(generator::runGenerationPass(current_, nullptr, {first_copy_}), output, out);
}

std::optional<std::int64_t> MergeRun::copiesOf(const Record& record)
{
    // Without a quantity column, every record takes the fixed count from the options.
    if (!quantity_column_)
        return options_.copies.copies;
    const std::string& column = options_.copies.quantity_column;
    const std::string& text = record.values.at(*quantity_column_);
    if (const std::optional<std::int64_t> count = parseQuantity(text))
        return count;
    // A value of only spaces and tabs gets its own message; either way no count is returned and
    // next() sets copies_ to 0.
    if (text.find_first_not_of(" \t") == std::string::npos)
        problems_.emplace_back(record.line, "the quantity in column \"" + shownText(column) +
                                                "\" is empty; write the number of tickets, 0 "
                                                "for none");
    else
        problems_.emplace_back(record.line, "the quantity \"" + shownText(text) +
                                                "\" in column \"" + shownText(column) +
                                                "\" is not a whole number from 0 to " +
                                                std::to_string(generator::kMaxCopies));
    return std::nullopt;
}

} // namespace ombrel::merge
