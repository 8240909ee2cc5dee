// The history's steps over every member of the layout, read from the layout file's schema and
// the window's own members: edits of one member merge into one step, edits of two members
// make two, and undo gives back the layout before them.

#include "editor/history/layout_history.h"
#include "model/layout_schema.h"
#include "model/window_only_members.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace ombrel::editor::test {
namespace {

// One member of either table, with a way to give it a value of its own in a row.
struct AnyMember
{
    std::variant<const model::LayoutMember*, const model::WindowOnlyMember*> member;

    std::string name() const
    {
        if (const auto* file = std::get_if<const model::LayoutMember*>(&member))
            return (*file)->name;
        const auto* own = std::get<const model::WindowOnlyMember*>(member);
        return own->name ? own->name : own->label;
    }

    // Sets the member in `row` (any row for a setting) to a value made of `seed`.
    void set(model::TicketLayout& layout, int row, int seed) const
    {
        const std::string text = "v" + std::to_string(seed);
        if (const auto* file = std::get_if<const model::LayoutMember*>(&member)) {
            const model::LayoutMember& m = **file;
            if (m.isPosition())
                model::setPosition(m, layout, row, 100 + seed);
            else if (m.isText())
                model::setText(m, layout, row, text);
            else
                model::setGraphic(m, layout, row, model::SharedBytes(text));
            return;
        }
        const model::WindowOnlyMember& m = *std::get<const model::WindowOnlyMember*>(member);
        if (m.row_text)
            layout.rows[row].*m.row_text = text;
        else if (m.row_flag)
            layout.rows[row].*m.row_flag = seed % 2 == 1;
        else if (m.setting)
            layout.*m.setting = text;
        else if (m.setting_flag)
            layout.*m.setting_flag = seed % 2 == 1;
        else if (m.setting_number)
            layout.*m.setting_number = 100 + seed;
        else
            (layout.*m.serial).next = 100 + seed;
        // Odd seeds set flags; two of them leave a flag as the first one set it.
    }
};

// Every member that undo takes back: all of the file's, and the window's own but the
// printer address, which belongs to the connection.
std::vector<AnyMember> undoneMembers()
{
    std::vector<AnyMember> members;
    for (const model::LayoutMember& member : model::layoutMembers())
        members.push_back({&member});
    for (const model::WindowOnlyMember& member : model::windowOnlyMembers()) {
        if (!member.connection)
            members.push_back({&member});
    }
    return members;
}

TEST(LayoutHistoryMembers, EditsOfOneMemberMergeAndOfTwoMembersDoNot)
{
    const std::vector<AnyMember> members = undoneMembers();
    for (std::size_t k = 0; k < members.size(); ++k) {
        const AnyMember& member = members[k];
        const AnyMember& other = members[(k + 1) % members.size()];
        SCOPED_TRACE(member.name() + ", then " + other.name());
        model::TicketLayout shown;
        LayoutHistory history([&](const model::TicketLayout& step) { shown = step; });
        model::TicketLayout start;
        start.ip_address.clear(); // the history keeps none
        history.reset(start);

        model::TicketLayout edited = start;
        member.set(edited, 3, 1);
        history.record(edited);
        member.set(edited, 3, 3); // a flag stays set: no step of its own, as typing the same
        history.record(edited);
        EXPECT_EQ(history.stack().count(), 1) << "two edits of one member are one step";

        other.set(edited, 3, 5);
        history.record(edited);
        EXPECT_EQ(history.stack().count(), 2) << "an edit of another member is a step of its own";

        history.undo();
        history.undo();
        EXPECT_TRUE(shown == start) << "undo gives back the layout before the edits";
    }
}

TEST(LayoutHistoryMembers, ThePrinterAddressTakesNoPart)
{
    LayoutHistory history([](const model::TicketLayout&) {});
    model::TicketLayout layout;
    history.reset(layout);
    layout.ip_address = "127.0.0.2";
    history.record(layout);
    EXPECT_FALSE(history.canUndo());
}

} // namespace
} // namespace ombrel::editor::test
