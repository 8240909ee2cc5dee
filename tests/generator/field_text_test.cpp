#include "field_rows.h"
#include "pass_recorder.h"

#include "generator/field_text.h"
#include "generator/generation_pass.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ombrel;
using generator::testing::field;

// The field text of any copy, worked out on its own, is the text the pass prints in that
// copy: whoever checks what a copy will print (the layout checks) sees what the printer gets.
TEST(FieldText, AgreesWithWhatThePassPrintsInEveryCopy)
{
    const struct
    {
        const char* msg;
        const char* inc;
    } cases[] = {
        {"7~", ""},
        {"12.7~", "3"},
        {"~", ""},
        {"-2~", "1"},
        {"100", "5"},
        {"100", "-40"},
        {"x12", "2"},
        {"12 seats", "1"},
        {"HELLO", ""},
        {"HELLO", "0"},
        {"5", "0.5"},
        {"9223372036854775800", "3"},
        {"1e999~", ""},
        {"", "7"},
        {"036000291452~", ""},
        // Serial numbers, and the increment that replaces them from the second copy on.
        {"No. ${serial:6}", ""},
        {"${serial}/${serial:3}", ""},
        {"${serial}", "2"},
        {"${serial:x}", ""},
    };
    for (const auto& c : cases) {
        model::TicketLayout layout;
        layout.rows[0] = field(0, 0, "F3", "1", "1", "0", c.msg);
        layout.rows[0].inc = c.inc;
        layout.copies = "6";
        layout.serial = {.next = 98, .step = 3};
        generator::testing::PassRecorder recorder;
        generator::runGenerationPass(layout, &recorder);
        for (const auto& f : recorder.fields) {
            if (f.index != 0)
                continue;
            EXPECT_EQ(generator::fieldTextOfCopy(layout.rows[0], f.copy, layout.serial), f.printed)
                << "msg " << c.msg << ", inc " << c.inc << ", copy " << f.copy;
        }
    }
}

} // namespace
