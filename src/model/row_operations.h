#pragma once

#include "model/ticket_layout.h"

#include <optional>
#include <string>

namespace ombrel::model {

// What can be done to a whole field row at once.
enum class RowOperation
{
    Duplicate, // into the next empty row
    MoveUp,    // swaps it with the row above
    MoveDown,  // swaps it with the row below
    Clear,     // back to a new window's empty row
};

// A row operation's outcome: the layout after it, the row where the operated row's
// content now is, and what happened in words ("Row 3 duplicated into row 9.").
struct RowOperationResult
{
    TicketLayout layout;
    int row = 0;
    std::string words;
};

// A row is empty when it prints nothing: no text and no graphic.
bool isEmptyRow(const TicketLayout& layout, int row);

// The first empty row after `row` among those the generator prints, else before it; none
// when every other printed row holds something.
std::optional<int> nextEmptyRow(const TicketLayout& layout, int row);

// Applies the operation to `row` (0 to 18); every member of a row goes with it, its graphic
// download included. Nothing when it cannot be done (the first row moved up, the last down,
// no empty row to duplicate into, a row outside the grid), with why in `why_not`.
std::optional<RowOperationResult> applyRowOperation(const TicketLayout& layout,
                                                    RowOperation operation, int row,
                                                    std::string* why_not = nullptr);

} // namespace ombrel::model
