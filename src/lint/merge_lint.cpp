/*
 * Runs the layout checks on each merged record and keeps a finding about a row the data leaves
 * unfilled only the first time its key appears across records.
 */
#include "merge_lint.h"

#include "layout_lint.h"

#include "merge/text_template.h"

namespace ombrel::lint {

MergeLint::MergeLint(const model::TicketLayout& layout)
{
    for (int x = 0; x < model::kFieldRowCount; ++x)
        filled_[x] = merge::TextTemplate(layout.rows[x].msg).hasPlaceholders();
}

std::vector<Finding> MergeLint::record(const model::TicketLayout& merged, std::int64_t first_copy)
{
    std::vector<Finding> found;
    for (Finding& finding : lintLayout(merged, first_copy)) {
        const bool perRow =
            finding.rule == Rule::CounterOutgrows || finding.rule == Rule::BarcodeData;
        // Counter-growth and barcode-data findings repeat once per rule and row, whatever numbers
        // they quote; any other finding repeats only as identical text.
        const std::string key = perRow ? std::to_string(static_cast<int>(finding.rule)) + " " +
                                             std::to_string(finding.row)
                                       : findingText(finding);
        if (!filled_[finding.row] && !said_.insert(key).second)
            continue;
        found.push_back(std::move(finding));
    }
    return found;
}

} // namespace ombrel::lint
