#include "merge_run.h"

#include "copy_count.h"
#include "data_error.h"

#include "generator/generation_pass.h"
#include "model/numeric_value.h"

#include <algorithm>

namespace ombrel::merge {

namespace {

constexpr std::int64_t kHeaderLine = 1;

} // namespace

std::string columnList(const std::vector<std::string>& columns)
{
    std::string list;
    for (const std::string& column : columns) {
        if (!list.empty())
            list += ", ";
        list += column;
    }
    return list;
}

MergeRun::MergeRun(const model::TicketLayout& layout, RecordSource& source, const CopyRule& rule)
    : source_(source), rule_(rule), current_(layout)
{
    const std::vector<std::string>& columns = source.columns();
    for (int x = 0; x < model::kFieldRowCount; ++x) {
        TextTemplate text(layout.rows[x].msg);
        if (!text.hasPlaceholders())
            continue;
        if (const std::string missing = text.bind(columns); !missing.empty())
            throw DataError(kHeaderLine, "row " + std::to_string(x + 1) + "'s text names ${" +
                                             missing + "}, but the data has no column \"" +
                                             missing + "\"; its columns are " +
                                             columnList(columns));
        texts_[x] = std::move(text);
    }
    if (!rule.quantity_column.empty()) {
        const auto column = std::find(columns.begin(), columns.end(), rule.quantity_column);
        if (column == columns.end())
            throw DataError(kHeaderLine, "the data has no quantity column \"" +
                                             rule.quantity_column + "\"; its columns are " +
                                             columnList(columns));
        quantity_column_ = static_cast<std::size_t>(column - columns.begin());
    }
}

bool MergeRun::next()
{
    if (!source_.next(record_))
        return false;
    first_copy_ = model::saturatingAdd(first_copy_, copies_);
    copies_ = copiesOf(record_);
    ++records_;
    for (int x = 0; x < model::kFieldRowCount; ++x) {
        if (texts_[x])
            current_.rows[x].msg = texts_[x]->fill(record_.values);
    }
    current_.copies = std::to_string(copies_);
    return true;
}

std::int64_t MergeRun::copiesOf(const Record& record) const
{
    if (!quantity_column_)
        return rule_.copies;
    const std::string& text = record.values.at(*quantity_column_);
    if (const std::optional<std::int64_t> count = parseCopyCount(text))
        return *count;
    throw DataError(record.line, "the quantity \"" + text + "\" in column \"" +
                                     rule_.quantity_column + "\" is not a whole number from 0 to " +
                                     std::to_string(generator::kMaxCopies));
}

} // namespace ombrel::merge
