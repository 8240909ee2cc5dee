#pragma once

#include "field_text_limit.h"
#include "input_rule.h"
#include "saved_layout.h"
#include "shared_bytes.h"
#include "ticket_layout.h"

#include <climits>
#include <span>
#include <string>
#include <string_view>

namespace ombrel::model {

// How a member's records in the layout file read.
enum class FileRecord
{
    PositionSum,  // a row position: the sum of the record's code points
    PositionLast, // a column position: the code point of the record's last character
    Text,         // the text's UTF-8 bytes
    Graphic,      // the graphic download's bytes
};

// One member of the layout: what it is called, where the layout file holds it, what a new
// layout starts with and what its control takes.
struct LayoutMember
{
    const char* name;             // as the design names it; its controls' object names
    const char* label;            // one of it, as messages say it: "scale down"
    const char* plural = nullptr; // several rows' ("scale downs"); none for a ticket setting
    FileRecord record = FileRecord::Text;
    const char* initial = ""; // a text's value in a new layout; positions start at 0
    InputRule rule{};
    // Where the value lives in a layout and in its saved members: one pair of the three is
    // set, none for graphics (TicketLayout::graphics, SavedLayout::graphics).
    int FieldRow::*position = nullptr;
    SavedLayout::PerRow<int> SavedLayout::*saved_position = nullptr;
    std::string FieldRow::*row_text = nullptr;
    SavedLayout::PerRow<std::string> SavedLayout::*saved_row_text = nullptr;
    std::string TicketLayout::*setting = nullptr;
    std::string SavedLayout::*saved_setting = nullptr;
    // An edit of its control makes no pass of its own: the history records it at once.
    bool edit_makes_no_pass = false;

    constexpr bool perRow() const { return plural != nullptr; }
    constexpr int records() const { return perRow() ? kFieldRowCount : 1; }
    constexpr bool isPosition() const
    {
        return record == FileRecord::PositionSum || record == FileRecord::PositionLast;
    }
    constexpr bool isText() const { return record == FileRecord::Text; }
    constexpr bool isGraphic() const { return record == FileRecord::Graphic; }
};

// The input rules of the window's controls.
inline constexpr InputRule kOneLine{.single_line = true};
inline constexpr InputRule kTwoDigits{.mask = "00",
                                      .mask_says = "the field takes at most two digits"};
inline constexpr InputRule kOneDigit{.mask = "0", .mask_says = "the field takes one digit"};
inline constexpr InputRule kInches{
    .mask = "0.000", .mask_says = "the field takes a digit, a point and three digits"};
// A row's text: no limit of the control's own, one line, and the window's bound.
inline constexpr InputRule kFieldText{
    .control_units = INT_MAX, .single_line = true, .text_units = kMaxFieldTextUnits};

// Every member the layout file holds, in the order of its records: a per-row member takes 19
// records (rows 0 to 18), a ticket setting one. To add a member, add its line here and its
// storage in TicketLayout or FieldRow and in SavedLayout, then give it a control in the
// window (src/editor/grid/editor_widgets.cpp) named as the member. The window's own members,
// which the file does not hold, are in window_only_members.h.
inline constexpr LayoutMember kLayoutMembers[] = {
    {.name = "row",
     .label = "row position",
     .plural = "row positions",
     .record = FileRecord::PositionSum,
     .position = &FieldRow::row,
     .saved_position = &SavedLayout::row},
    {.name = "column",
     .label = "column position",
     .plural = "column positions",
     .record = FileRecord::PositionLast,
     .position = &FieldRow::column,
     .saved_position = &SavedLayout::column},
    {.name = "font",
     .label = "font",
     .plural = "fonts",
     .initial = "F2",
     .rule = kOneLine,
     .row_text = &FieldRow::font,
     .saved_row_text = &SavedLayout::font},
    {.name = "height",
     .label = "height",
     .plural = "heights",
     .initial = "1",
     .rule = kTwoDigits,
     .row_text = &FieldRow::height,
     .saved_row_text = &SavedLayout::height},
    {.name = "width",
     .label = "width",
     .plural = "widths",
     .initial = "1",
     .rule = kTwoDigits,
     .row_text = &FieldRow::width,
     .saved_row_text = &SavedLayout::width},
    {.name = "sd",
     .label = "scale down",
     .plural = "scale downs",
     .initial = "1",
     .rule = kOneDigit,
     .row_text = &FieldRow::sd,
     .saved_row_text = &SavedLayout::sd},
    {.name = "rot",
     .label = "rotation",
     .plural = "rotations",
     .initial = "0",
     .rule = kOneLine,
     .row_text = &FieldRow::rot,
     .saved_row_text = &SavedLayout::rot},
    {.name = "msg",
     .label = "text",
     .plural = "texts",
     .rule = kFieldText,
     .row_text = &FieldRow::msg,
     .saved_row_text = &SavedLayout::msg},
    {.name = "dpi",
     .label = "DPI",
     .initial = "200",
     .rule = kOneLine,
     .setting = &TicketLayout::dpi,
     .saved_setting = &SavedLayout::dpi},
    {.name = "tlength",
     .label = "ticket length",
     .initial = "6.0",
     .rule = kInches,
     .setting = &TicketLayout::tlength,
     .saved_setting = &SavedLayout::tlength},
    {.name = "twidth",
     .label = "ticket width",
     .initial = "3.25",
     .rule = kInches,
     .setting = &TicketLayout::twidth,
     .saved_setting = &SavedLayout::twidth},
    {.name = "encoding",
     .label = "format",
     .initial = "ANSI",
     .rule = kOneLine,
     .setting = &TicketLayout::encoding,
     .saved_setting = &SavedLayout::encoding,
     .edit_makes_no_pass = true},
    {.name = "graphics", .label = "graphic", .plural = "graphics", .record = FileRecord::Graphic},
};

inline constexpr std::span<const LayoutMember> layoutMembers()
{
    return kLayoutMembers;
}

// The records of a layout file: one for every setting, one per row for every row member.
inline constexpr int layoutRecordCount()
{
    int records = 0;
    for (const LayoutMember& member : kLayoutMembers)
        records += member.records();
    return records;
}

// The member of that name; throws std::out_of_range when there is none.
const LayoutMember& layoutMember(std::string_view name);

// Where the member stands in the schema, from 0.
int memberIndex(const LayoutMember& member);

// The record of the layout file, from 0, that holds the member's value of row `row` (of a
// setting: its one record, whatever `row` is).
int recordOf(const LayoutMember& member, int row);

// A member's value in a layout or in saved members. `row` is the field row, 0 to 18, and is
// not used for a ticket setting. Each reads or writes the member of its kind only.
int positionOf(const LayoutMember& member, const TicketLayout& layout, int row);
const std::string& textOf(const LayoutMember& member, const TicketLayout& layout, int row);
const SharedBytes& graphicOf(const LayoutMember& member, const TicketLayout& layout, int row);
void setPosition(const LayoutMember& member, TicketLayout& layout, int row, int value);
void setText(const LayoutMember& member, TicketLayout& layout, int row, std::string text);
void setGraphic(const LayoutMember& member, TicketLayout& layout, int row, SharedBytes data);

int positionOf(const LayoutMember& member, const SavedLayout& saved, int row);
const std::string& textOf(const LayoutMember& member, const SavedLayout& saved, int row);
const SharedBytes& graphicOf(const LayoutMember& member, const SavedLayout& saved, int row);
void setPosition(const LayoutMember& member, SavedLayout& saved, int row, int value);
void setText(const LayoutMember& member, SavedLayout& saved, int row, std::string text);
void setGraphic(const LayoutMember& member, SavedLayout& saved, int row, SharedBytes data);

// The position a slider holds: none below 0.
int heldPosition(int position);

} // namespace ombrel::model
