#include "field_rows.h"

#include "generator/generation_pass.h"
#include "generator/job_moment.h"
#include "generator/serial_text.h"
#include "model/system_placeholder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace ombrel;
using generator::testing::field;

// 2026-12-14 09:05:07 UTC.
generator::JobMoment testMoment()
{
    generator::JobMoment moment;
    const std::time_t at = 1797239107;
    gmtime_r(&at, &moment.time);
    return moment;
}

// Which names are the system's, and which of those are well-formed.
TEST(SystemPlaceholder, NamesTheSystemsPlaceholdersAndTheirForms)
{
    const struct
    {
        const char* name;
        bool system;
        bool well_formed;
        int width;
        const char* format;
    } cases[] = {
        {"serial", true, true, 0, ""},
        {"serial:6", true, true, 6, ""},
        {"serial:20", true, true, 20, ""},
        {"serial:21", true, false, 0, ""}, // wider than an int64's digits
        {"serial:0", true, false, 0, ""},
        {"serial:x", true, false, 0, ""},
        {"serial:", true, false, 0, ""},
        {"date", true, true, 0, ""},
        {"date:%d.%m.%Y", true, true, 0, "%d.%m.%Y"},
        {"date:", true, false, 0, ""},
        {"time:%H:%M", true, true, 0, "%H:%M"},
        {"serials", false, false, 0, ""}, // a column's name
        {"Serial", false, false, 0, ""},  // names match with their letter case
        {"seat", false, false, 0, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(model::systemNameOf(c.name).has_value(), c.system) << i << " " << c.name;
        const auto placeholder = model::systemPlaceholder(c.name);
        ASSERT_EQ(placeholder.has_value(), c.well_formed) << i << " " << c.name;
        EXPECT_EQ(model::systemPlaceholderProblem(c.name).empty(), !c.system || c.well_formed) << i;
        if (placeholder) {
            EXPECT_EQ(placeholder->width, c.width) << i;
            EXPECT_EQ(placeholder->format, c.format) << i;
        }
    }
}

// What a text prints with a serial number and at a moment: text around the placeholders
// stays, each placeholder takes its own form, other names stay for the data merge.
TEST(SystemPlaceholder, TextsPrintTheirNumberAndMoment)
{
    const struct
    {
        const char* text;
        std::int64_t number;
        const char* printed;
    } cases[] = {
        {"${serial}", 101, "101"},
        {"${serial:6}", 101, "000101"},
        {"No. ${serial:6}", 101, "No. 000101"},
        {"https://example.org/t/${serial}", 7, "https://example.org/t/7"},
        {"${serial:3}/${serial}-${serial:5}", 42, "042/42-00042"},
        {"${serial:2}", 12345, "12345"}, // more digits than the width: all of them
        {"${serial:4}", -7, "-0007"},
        {"${serial:x} ${seat} ${serial", 5, "${serial:x} ${seat} ${serial"},
        {"${date}", 1, "2026-12-14"},
        {"${date:%d.%m.%Y} ${time:%H:%M}", 1, "14.12.2026 09:05"},
        {"${time}", 1, "09:05"},
        {"${date:} ${serial} ${date}", 3, "${date:} 3 2026-12-14"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const std::string stamped = generator::stampedText(c.text, testMoment());
        EXPECT_EQ(generator::SerialText(stamped).print(c.number), c.printed) << i << " " << c.text;
    }
}

// Copy k of a pass prints next + k * step in every ${serial} of every kind of row; a pass
// that starts further on (a merge's later record) goes on from there.
TEST(SystemPlaceholder, CopiesPrintTheirSerialInTheJob)
{
    model::TicketLayout layout;
    layout.rows[0] = field(10, 10, "F3", "1", "1", "0", "No. ${serial:6}");
    layout.rows[1] = field(100, 10, "code128", "10", "2", "0", "${serial:4}");
    layout.rows[2] = field(300, 10, "QR4", "1", "4", "0", "https://example.org/t/${serial}");
    layout.rows[3] = field(10, 600, "RTF1", "12", "1", "0", "${serial}+${serial}");
    layout.serial = {.next = 998, .step = 2};
    layout.copies = "2";
    const struct
    {
        std::int64_t first_copy;
        std::vector<std::int64_t> numbers;
    } cases[] = {{0, {998, 1000}}, {5, {1008, 1010}}};
    for (const auto& c : cases) {
        const generator::PassResult pass =
            generator::runGenerationPass(layout, nullptr, {c.first_copy});
        // Rows 5 to 18 are empty F2 rows: the first sets its size and font.
        std::string emptyRows = "<RC0,0><HW1,1><F2><SD1>";
        for (int x = 5; x < model::kGeneratedRowCount; ++x)
            emptyRows += "<RC0,0><SD1>";
        std::string expected;
        for (const std::int64_t number : c.numbers) {
            const std::string text = std::to_string(number);
            expected += "<RC10,10><F3><SD1>No. " + generator::paddedNumber(number, 6) +
                        "<RC100,10><X2><oP10>^" + generator::paddedNumber(number, 4) +
                        "^<RC300,10><X4><QR4>{https://example.org/t/" + text +
                        "}<RC10,600><RTF1,12>" + text + "+" + text + emptyRows + "<p>";
        }
        EXPECT_EQ(pass.print_info.flatten(), expected) << "first copy " << c.first_copy;
    }
}

// A layout without the system's placeholders makes the same job with any serial numbering:
// the numbering only reaches ${serial}.
TEST(SystemPlaceholder, LayoutsWithoutPlaceholdersIgnoreTheNumbering)
{
    model::TicketLayout layout;
    layout.rows[0] = field(10, 10, "F3", "1", "1", "0", "7~");
    layout.rows[1] = field(100, 10, "code128", "10", "2", "0", "ABC");
    layout.copies = "3";
    const std::string before = generator::runGenerationPass(layout).print_info.flatten();
    layout.serial = {.next = 500, .step = 9};
    generator::stampJobMoment(layout, testMoment());
    EXPECT_EQ(generator::runGenerationPass(layout).print_info.flatten(), before);
}

} // namespace
