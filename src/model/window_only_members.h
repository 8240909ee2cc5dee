#pragma once

#include "ticket_layout.h"

#include <cstdint>
#include <span>
#include <string>

namespace ombrel::model {

// The members of a ticket layout that the layout file does not hold, beside the file's
// members (layout_schema.h): the window's working values. A member of TicketLayout or
// FieldRow is in exactly one of the two tables; the layout's history and the window's
// bindings read both, so a member added to either is undone and redone with the others.
struct WindowOnlyMember
{
    const char* name;  // as the window names its controls ("inc", "copies"); none for a
                       // value without a control of its own
    const char* label; // one of it, as messages say it
    bool per_row = false;
    // Where the value lives: one of these is set.
    std::string FieldRow::*row_text = nullptr;
    bool FieldRow::*row_flag = nullptr;
    std::string TicketLayout::*setting = nullptr;
    bool TicketLayout::*setting_flag = nullptr;
    std::int64_t TicketLayout::*setting_number = nullptr;
    SerialNumbering TicketLayout::*serial = nullptr;
    // The value belongs to the printer connection, not to the ticket: undo leaves it.
    bool connection = false;
    // An edit of its control makes no pass of its own: the history records it at once.
    bool edit_makes_no_pass = false;
};

inline constexpr WindowOnlyMember kWindowOnlyMembers[] = {
    {.name = "inc", .label = "increment", .per_row = true, .row_text = &FieldRow::inc},
    {.name = "get_file",
     .label = "get graphics button",
     .per_row = true,
     .row_flag = &FieldRow::get_file},
    {.name = "copies",
     .label = "copies",
     .setting = &TicketLayout::copies,
     .edit_makes_no_pass = true},
    {.name = "usb", .label = "USB", .setting_flag = &TicketLayout::usb, .edit_makes_no_pass = true},
    {.name = "ip_address",
     .label = "printer address",
     .setting = &TicketLayout::ip_address,
     .connection = true},
    {.name = nullptr, .label = "graphic width", .setting_number = &TicketLayout::gwidth},
    {.name = nullptr, .label = "graphic height", .setting_number = &TicketLayout::gheight},
    {.name = nullptr, .label = "serial number", .serial = &TicketLayout::serial},
};

inline constexpr std::span<const WindowOnlyMember> windowOnlyMembers()
{
    return kWindowOnlyMembers;
}

// Whether the member differs between the two layouts, in row `row` for a per-row member.
bool differs(const WindowOnlyMember& member, const TicketLayout& a, const TicketLayout& b, int row);

} // namespace ombrel::model
