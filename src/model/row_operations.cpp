/*
 * Each operation edits a copy of the layout and leaves the one passed in unchanged.
 * applyRowOperation starts its result from the given layout and checks the row and the operation's
 * own limit. On a refusal it writes the reason through refused and returns nothing. Rows and their
 * graphics entries share indices, so every change moves both together.
 */
#include "model/row_operations.h"

#include <utility>

namespace ombrel::model {

namespace {

// Rows are counted from 0 in code and from 1 in the words: row 0 reads "row 1".
std::string rowWords(int row)
{
    return "row " + std::to_string(row + 1);
}

void swapRows(TicketLayout& layout, int a, int b)
{
    std::swap(layout.rows.at(static_cast<std::size_t>(a)),
              layout.rows.at(static_cast<std::size_t>(b)));
    std::swap(layout.graphics.at(static_cast<std::size_t>(a)),
              layout.graphics.at(static_cast<std::size_t>(b)));
}

std::optional<RowOperationResult> refused(std::string* why_not, std::string words)
{
    if (why_not != nullptr)
        *why_not = std::move(words);
    return std::nullopt;
}

} // namespace

bool isEmptyRow(const TicketLayout& layout, int row)
{
    const auto i = static_cast<std::size_t>(row);
    return layout.rows.at(i).msg.empty() && layout.graphics.at(i).empty();
}

std::optional<int> nextEmptyRow(const TicketLayout& layout, int row)
{
    // Walks forward from the row and wraps at the end of the generated rows. For row 16 it tries
    // 17, then 0, 1 and onward, and never row 18.
    for (int k = 1; k < kGeneratedRowCount; ++k) {
        const int candidate = (row + k) % kGeneratedRowCount;
        if (candidate != row && isEmptyRow(layout, candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<RowOperationResult>
applyRowOperation(const TicketLayout& layout, RowOperation operation, int row, std::string* why_not)
{
    // Checked first because every branch below indexes rows and graphics with this value.
    if (row < 0 || row >= kFieldRowCount)
        return refused(why_not, "no row is selected");
    RowOperationResult result{layout, row, {}};
    const std::string named = rowWords(row);
    switch (operation) {
    case RowOperation::Duplicate: {
        const std::optional<int> into = nextEmptyRow(layout, row);
        if (!into)
            return refused(why_not, named + " was not duplicated: every other printed row "
                                            "holds a text or a graphic");
        const auto to = static_cast<std::size_t>(*into);
        result.layout.rows.at(to) = layout.rows.at(static_cast<std::size_t>(row));
        result.layout.graphics.at(to) = layout.graphics.at(static_cast<std::size_t>(row));
        result.row = *into;
        result.words = named + " duplicated into " + rowWords(*into) + ".";
        break;
    }
    case RowOperation::MoveUp:
    case RowOperation::MoveDown: {
        const bool up = operation == RowOperation::MoveUp;
        const int other = up ? row - 1 : row + 1;
        if (other < 0 || other >= kFieldRowCount)
            return refused(why_not, named + (up ? " is the first row" : " is the last row"));
        // The whole FieldRow moves, inc and get_file included, and the selection follows it to its
        // new index.
        swapRows(result.layout, row, other);
        result.row = other;
        result.words =
            named + (up ? " moved up" : " moved down") + ": it is " + rowWords(other) + " now.";
        break;
    }
    case RowOperation::Clear:
        // FieldRow{} holds the schema's initial values, so the row goes back to what a new layout
        // holds, and the selection stays on it.
        result.layout.rows.at(static_cast<std::size_t>(row)) = FieldRow{};
        result.layout.graphics.at(static_cast<std::size_t>(row)) = {};
        result.words = named + " cleared.";
        break;
    }
    return result;
}

} // namespace ombrel::model
