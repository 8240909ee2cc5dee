// Control characters from the data: refused in a value as they would change the job, let
// through only when commands are allowed, and shown escaped in every message that quotes
// them.
#include "record_problems.h"

#include "merge/shown_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace ombrel::merge {
namespace {

using namespace std::string_literals;

using test::problemsOf;

// Each value is the only field of a one-column CSV under the header name. With commands refused,
// it must give exactly one problem naming the column and the escaped character, or none for the
// accepted cases. With commands allowed, no case may give a problem.
TEST(ControlCharacters, AreRefusedInValuesButTabUnlessCommandsAreAllowed)
{
    const struct
    {
        const char* name;
        // Quoted cases hold the CSV quotes themselves, so a line break inside is part of the value
        // rather than the end of the record.
        std::string value; // as the CSV file holds it
        const char* shown; // as the message quotes the character; none: accepted
    } cases[] = {
        {"NUL", "A\0da"s, "\\x00"},
        {"an escape sequence that retitles a terminal", "\x1b]0;owned\x07", "\\x1b"},
        {"BEL", "Ada\x07", "\\x07"},
        {"backspace", "Ada\x08", "\\x08"},
        {"form feed",
         "\x0c"
         "Ada",
         "\\x0c"},
        {"unit separator",
         "Ad\x1f"
         "a",
         "\\x1f"},
        {"DEL", "Ada\x7f", "\\x7f"},
        {"tab", "Ada\tLovelace", nullptr},
        {"a line break in a quoted value, which prints as a space", "\"Ada\nLovelace\"", nullptr},
        {"CR LF in a quoted value", "\"Ada\r\nLovelace\"", nullptr},
        {"letters beyond ASCII", "Zo\xc3\xab", nullptr},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const auto& c = cases[row];
        const std::string data = "name\n" + c.value + "\n";
        // Refused here with false; the check at the end of the loop repeats the same data with
        // true.
        const std::vector<std::string> refused = problemsOf(data, false);
        if (c.shown == nullptr) {
            EXPECT_TRUE(refused.empty()) << row << ": " << c.name << ": " << refused.front();
        } else {
            ASSERT_EQ(refused.size(), 1u) << row << ": " << c.name;
            EXPECT_NE(refused[0].find("column name: the value \""), std::string::npos)
                << row << ": " << refused[0];
            EXPECT_NE(refused[0].find("it holds the control character "s + c.shown +
                                      ", which the printer may obey instead of printing it"),
                      std::string::npos)
                << row << ": " << c.name << ": " << refused[0];
            // Scans the whole message for any byte isControlByte flags, so the escaping is checked
            // on all of the text, not just on the quoted value.
            const bool raw = std::any_of(refused[0].begin(), refused[0].end(), [](char ch) {
                return isControlByte(static_cast<unsigned char>(ch));
            });
            EXPECT_FALSE(raw) << row << ": " << c.name << ": the message holds the byte itself";
        }
        EXPECT_TRUE(problemsOf(data, true).empty())
            << row << ": " << c.name << ": allowed commands let every value through";
    }
}

TEST(ControlCharacters, AreShownEscapedInMessages)
{
    const struct
    {
        std::string text;
        const char* shown;
    } cases[] = {
        {"\x1b[2J", "\\x1b[2J"},
        {"a\tb\nc\r", "a\\x09b\\x0ac\\x0d"},
        {"nul\0"s, "nul\\x00"},
        {"\x7f", "\\x7f"},
        {"\xc2\x9b"
         "31m",
         "\\u009b31m"}, // C1 CSI in UTF-8
        {"Zo\xc3\xab \xc2\xa0 \\x1b", "Zo\xc3\xab \xc2\xa0 \\x1b"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row)
        EXPECT_EQ(shownText(cases[row].text), cases[row].shown) << row;
}

// A column name and a quantity from the data are quoted escaped too.
TEST(ControlCharacters, ColumnNamesAndQuantitiesAreShownEscaped)
{
    model::TicketLayout layout;
    layout.rows[0].msg = "${seat}";
    // The header's one column name holds an escape byte. The layout names ${seat}, which no column
    // has, so building the run throws a DataError that lists the columns, escaped.
    std::istringstream in("na\x1bme\nAda\n");
    csv::CsvReader reader(in);
    try {
        MergeRun run(layout, reader, {});
        ADD_FAILURE() << "no error";
    } catch (const DataError& error) {
        EXPECT_NE(std::string(error.what()).find("its columns are na\\x1bme"), std::string::npos)
            << error.what();
    }

    // Here the quantity column n holds an escape sequence, so the record's problem quotes the
    // quantity escaped instead of the constructor throwing.
    std::istringstream quantities("name,n\nAda,\x1b[2J\n");
    csv::CsvReader counted(quantities);
    MergeOptions options;
    options.copies.quantity_column = "n";
    // A layout with no texts set leaves the quantity as the only source of a problem.
    const model::TicketLayout plain;
    MergeRun run(plain, counted, options);
    ASSERT_TRUE(run.next());
    ASSERT_EQ(run.problems().size(), 1u);
    EXPECT_NE(std::string(run.problems()[0].what()).find("the quantity \"\\x1b[2J\""),
              std::string::npos)
        << run.problems()[0].what();
}

} // namespace
} // namespace ombrel::merge
