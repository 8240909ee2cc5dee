#include "model/layout_schema.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace ombrel::model;
using namespace std::string_literals;

// Each line says where its value lives exactly as its kind needs, so that every reader of
// the schema finds the value it looks for.
TEST(LayoutSchema, EveryLineIsWhole)
{
    std::set<std::string> names;
    for (const LayoutMember& m : layoutMembers()) {
        SCOPED_TRACE(m.name);
        EXPECT_TRUE(names.insert(m.name).second) << "a second member of that name";
        EXPECT_EQ(&layoutMember(m.name), &m);
        EXPECT_NE(m.label, nullptr);
        const bool rowText = m.row_text && m.saved_row_text;
        const bool setting = m.setting && m.saved_setting;
        const bool position = m.position && m.saved_position;
        EXPECT_EQ(m.isPosition(), position);
        EXPECT_EQ(m.isText(), rowText != setting);
        EXPECT_EQ(m.perRow(), !setting);
        EXPECT_EQ(m.rule.mask != nullptr, m.rule.mask_says != nullptr);
        if (!m.isText()) {
            EXPECT_FALSE(m.row_text || m.saved_row_text || m.setting || m.saved_setting);
            EXPECT_STREQ(m.initial, "");
        }
        if (!m.isPosition()) {
            EXPECT_FALSE(m.position || m.saved_position);
        }
    }
    EXPECT_THROW(layoutMember("inc"), std::out_of_range);
}

// Values go into the member named and come out of it, in a layout and in saved members.
TEST(LayoutSchema, ValuesGoWhereTheMemberLives)
{
    TicketLayout layout;
    SavedLayout saved;
    setText(layoutMember("sd"), layout, 4, "7");
    setText(layoutMember("sd"), saved, 4, "7");
    setText(layoutMember("tlength"), layout, 9, "2.5");
    setText(layoutMember("tlength"), saved, 9, "2.5");
    setPosition(layoutMember("column"), layout, 18, 300);
    setPosition(layoutMember("column"), saved, 18, 300);
    EXPECT_EQ(layout.rows[4].sd, "7");
    EXPECT_EQ(saved.sd[4], "7");
    EXPECT_EQ(layout.tlength, "2.5");
    EXPECT_EQ(saved.tlength, "2.5");
    EXPECT_EQ(layout.rows[18].column, 300);
    EXPECT_EQ(saved.column[18], 300);
    EXPECT_EQ(textOf(layoutMember("sd"), layout, 3), "1");
    EXPECT_EQ(recordOf(layoutMember("graphics"), 18), layoutRecordCount() - 1);
    EXPECT_EQ(layoutRecordCount(), 175);
}

// What the controls hold of texts they do not take as they are, as the window shows it.
TEST(InputRule, HeldText)
{
    const struct
    {
        const char* member;
        std::string given, held;
    } cases[] = {
        {"height", "123", "12"},
        {"height", "1e308", "13"},
        {"height", "", ""},
        {"sd", "99", "9"},
        {"sd", "²", "²"},
        {"tlength", "99999999999999999999", "9.999"},
        {"tlength", "nan", "."},
        {"tlength", "3.25", "3.25"},
        {"font", "co\r\nde39", "code39"},
        {"msg", "ab\xFF\xFE", "ab\uFFFD\uFFFD"},
        {"msg", "two\nlines", "twolines"},
        {"msg", "NUL\0inside"s, "NUL\0inside"s},
        {"msg", std::string(40000, 'L'), std::string(32768, 'L')},
        {"font", std::string(40000, 'F'), std::string(32767, 'F')},
        // The control's bound falls inside a character of two UTF-16 units.
        {"font", std::string(32766, 'F') + "\xF0\x9F\x8E\xAB", std::string(32766, 'F') + "?"},
        {"msg", std::string(32767, 'L') + "\xF0\x9F\x8E\xAB", std::string(32767, 'L')},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(heldText(layoutMember(cases[k].member).rule, cases[k].given), cases[k].held)
            << "case " << k << ", " << cases[k].member;
}

} // namespace
