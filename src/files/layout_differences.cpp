/*
 * Compares two layout contents member by member and record by record. For each record that
 * differs, it lists the member, the row and both values as text.
 */
#include "layout_differences.h"

namespace ombrel::files {

namespace {

// A member's value as a difference shows it.
std::string shownValue(const model::LayoutMember& member, const LayoutFileContent& content, int row)
{
    if (member.isPosition())
        return std::to_string(model::positionOf(member, content, row));
    if (member.isGraphic())
        return model::graphicOf(member, content, row).bytes();
    return model::textOf(member, content, row);
}

bool sameValue(const model::LayoutMember& member, const LayoutFileContent& a,
               const LayoutFileContent& b, int row)
{
    if (member.isPosition())
        return model::positionOf(member, a, row) == model::positionOf(member, b, row);
    // Graphic data is compared as whole SharedBytes values, but shownValue returns it as its
    // bytes.
    if (member.isGraphic())
        return model::graphicOf(member, a, row) == model::graphicOf(member, b, row);
    return model::textOf(member, a, row) == model::textOf(member, b, row);
}

} // namespace

std::vector<LayoutDifference> layoutDifferences(const LayoutFileContent& was,
                                                const LayoutFileContent& now)
{
    std::vector<LayoutDifference> out;
    // The outer loop over members and the inner loop over records follow the file's record order,
    // so differences come out in that order.
    for (const model::LayoutMember& member : model::layoutMembers()) {
        for (int i = 0; i < member.records(); ++i) {
            // Members that are not per row have their single record reported with row -1, even
            // though the loop index is 0.
            if (!sameValue(member, was, now, i))
                out.push_back({&member, member.perRow() ? i : -1, shownValue(member, was, i),
                               shownValue(member, now, i)});
        }
    }
    return out;
}

} // namespace ombrel::files
