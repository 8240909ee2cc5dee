/*
 * Finds members in the kLayoutMembers table and reaches their values through the member pointers
 * each entry holds. A member's file record comes from summing the records of the entries before
 * it. Its value is read or written in a TicketLayout or a SavedLayout through whichever pointer of
 * the pair is set. Row access goes through `at`, which throws std::out_of_range for a row outside
 * the stored rows, and graphics ignore the member and index the graphics list by row.
 */
#include "layout_schema.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ombrel::model {

const LayoutMember& layoutMember(std::string_view name)
{
    for (const LayoutMember& member : kLayoutMembers) {
        if (name == member.name)
            return member;
    }
    // Names compare exactly, letter case included.
    throw std::out_of_range("no layout member is named " + std::string(name));
}

int memberIndex(const LayoutMember& member)
{
    // A pointer difference into the array, meaningful only for a reference taken from
    // kLayoutMembers itself.
    return static_cast<int>(&member - kLayoutMembers);
}

int recordOf(const LayoutMember& member, int row)
{
    int first = 0;
    for (const LayoutMember& before : kLayoutMembers) {
        if (&before == &member)
            break;
        first += before.records();
    }
    // Example: font follows row and column, 19 records each, so first is 38 and row 3 of fonts is
    // record 41; a setting such as dpi returns first whatever the row.
    return member.perRow() ? first + row : first;
}

int positionOf(const LayoutMember& member, const TicketLayout& layout, int row)
{
    return layout.rows.at(row).*member.position;
}

const std::string& textOf(const LayoutMember& member, const TicketLayout& layout, int row)
{
    return member.setting ? layout.*member.setting : layout.rows.at(row).*member.row_text;
}

const SharedBytes& graphicOf(const LayoutMember&, const TicketLayout& layout, int row)
{
    return layout.graphics.at(row);
}

void setPosition(const LayoutMember& member, TicketLayout& layout, int row, int value)
{
    layout.rows.at(row).*member.position = value;
}

void setText(const LayoutMember& member, TicketLayout& layout, int row, std::string text)
{
    (member.setting ? layout.*member.setting : layout.rows.at(row).*member.row_text) =
        std::move(text);
}

void setGraphic(const LayoutMember&, TicketLayout& layout, int row, SharedBytes data)
{
    layout.graphics.at(row) = std::move(data);
}

int positionOf(const LayoutMember& member, const SavedLayout& saved, int row)
{
    return (saved.*member.saved_position).at(row);
}

const std::string& textOf(const LayoutMember& member, const SavedLayout& saved, int row)
{
    return member.saved_setting ? saved.*member.saved_setting
                                : (saved.*member.saved_row_text).at(row);
}

const SharedBytes& graphicOf(const LayoutMember&, const SavedLayout& saved, int row)
{
    return saved.graphics.at(row);
}

void setPosition(const LayoutMember& member, SavedLayout& saved, int row, int value)
{
    (saved.*member.saved_position).at(row) = value;
}

void setText(const LayoutMember& member, SavedLayout& saved, int row, std::string text)
{
    (member.saved_setting ? saved.*member.saved_setting : (saved.*member.saved_row_text).at(row)) =
        std::move(text);
}

void setGraphic(const LayoutMember&, SavedLayout& saved, int row, SharedBytes data)
{
    saved.graphics.at(row) = std::move(data);
}

int heldPosition(int position)
{
    return std::max(position, 0);
}

} // namespace ombrel::model
