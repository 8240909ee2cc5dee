#pragma once

#include "finding.h"

#include "model/ticket_layout.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ombrel::lint {

// The layout checks over the records of a data merge, each finding said where it belongs.
// What a row filled from the data prints wrong is said for every record it shows in; a
// finding about a row the data does not fill belongs to the layout and is said once, at the
// first record it shows in (a counter's or a barcode's once for its row, whatever numbers
// the later records print).
class MergeLint
{
public:
    // `layout` is the merge's layout as designed, its "${NAME}" texts not filled in.
    explicit MergeLint(const model::TicketLayout& layout);

    // The findings to say for the next record: its merged layout and the number of its
    // first ticket in the run (see lintLayout).
    std::vector<Finding> record(const model::TicketLayout& merged, std::int64_t first_copy);

private:
    std::array<bool, model::kFieldRowCount> filled_{};
    std::set<std::string> said_;
};

} // namespace ombrel::lint
