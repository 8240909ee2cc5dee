/*
 * Checks that ticketSpans, given a layout and a copy number, rebuilds the bytes that copy holds in
 * the full generation pass's job and cuts them into one span per row, 0 to 17, tiling the ticket
 * up to its closing "<p>". The layouts cover a counter, an increment, a graphic download and a
 * font carried over from the copy before.
 */
#include "field_rows.h"

#include "generator/field_spans.h"
#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ombrel;
using generator::testing::field;

// One copy of one layout to cut into spans; why names the case in the trace of a failure.
struct SpanCase
{
    const char* why;
    model::TicketLayout layout;
    std::int64_t copy;
};

// Row 0 counts up from 97, row 1 starts at 100 and rises by 3 each copy, and row 2 stays constant;
// copies is given as text, as the layout holds it.
model::TicketLayout numbered(std::string copies)
{
    model::TicketLayout layout;
    layout.rows[0] = field(20, 30, "F3", "1", "1", "0", "97~");
    layout.rows[1] = field(80, 30, "code128", "5", "2", "-90", "100");
    layout.rows[1].inc = "3";
    layout.rows[2] = field(120, 400, "F9", "2", "1", "180", "constant");
    layout.copies = std::move(copies);
    return layout;
}

// Row 0 names no font of the table: from the second copy on, its line takes the font the
// copy before left in force, the last row's "<F3>".
model::TicketLayout fontFromTheCopyBefore()
{
    model::TicketLayout layout;
    layout.rows[0] = field(20, 30, "", "1", "1", "0", "carried");
    layout.rows[1] = field(60, 30, "F6", "1", "1", "0", "SEAT 7~");
    layout.rows[17] = field(120, 30, "F3", "1", "1", "0", "last");
    layout.copies = "3";
    return layout;
}

model::TicketLayout withGraphic()
{
    model::TicketLayout layout = numbered("3");
    layout.rows[3] = field(200, 200, "BMP", "1", "1", "0", "");
    // The bytes hold a NUL, so the length 15 is given, and they end in "<p>", which must stay
    // inside row 3's span rather than end the ticket.
    layout.graphics[3] = model::SharedBytes(std::string("<bmp><G6>BM\0<p>", 15));
    return layout;
}

// A ticket made alone is the ticket the whole job holds, and its rows' spans tile it up to
// its "<p>": the printed view reads a warning's offset as the row that wrote those bytes.
TEST(FieldSpans, ATicketMadeAloneIsThatTicketOfTheWholeJob)
{
    const SpanCase cases[] = {
        {"the demonstration ticket", model::demonstrationTicketLayout(), 0},
        {"the first of a numbered run", numbered("1000"), 0},
        {"the last of a numbered run: counter and increment at their copy", numbered("1000"), 999},
        {"a graphic row: its download lies in its span", withGraphic(), 2},
        {"the font the copy before left in force, second copy", fontFromTheCopyBefore(), 1},
        {"the font the copy before left in force, third copy", fontFromTheCopyBefore(), 2},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const SpanCase& c = cases[i];
        SCOPED_TRACE(std::to_string(i) + ": " + c.why);
        // The whole pass gives the reference bytes, and ticketBytes picks copy c.copy out of its
        // job.
        const model::PrintJob job = generator::runGenerationPass(c.layout).print_info;
        const generator::TicketSpans ticket = generator::ticketSpans(c.layout, c.copy);
        EXPECT_EQ(ticket.bytes, job.ticketBytes(static_cast<std::size_t>(c.copy)));
        ASSERT_EQ(ticket.fields.size(), 18u);
        std::size_t offset = 0;
        for (std::size_t r = 0; r < ticket.fields.size(); ++r) {
            EXPECT_EQ(ticket.fields[r].row, static_cast<int>(r));
            EXPECT_EQ(ticket.fields[r].begin, offset) << "row " << r;
            // Each span must begin where the one before ended, starting from offset 0, so the
            // spans leave no gap and no overlap.
            offset = ticket.fields[r].end;
        }
        EXPECT_EQ(ticket.bytes.substr(offset), "<p>");
    }
}

TEST(FieldSpans, EachRowsSpanHoldsItsOwnCommands)
{
    const model::TicketLayout layout = withGraphic();
    const generator::TicketSpans ticket = generator::ticketSpans(layout, 1);
    auto bytesOf = [&](int row) {
        const generator::FieldSpan& span = ticket.fields.at(static_cast<std::size_t>(row));
        return ticket.bytes.substr(span.begin, span.end - span.begin);
    };
    EXPECT_TRUE(bytesOf(0).starts_with("<RC20,30>")) << bytesOf(0);
    // In copy 1, row 0's counter from 97 prints 98, and row 1's 100 plus one increment of 3 prints
    // 103.
    EXPECT_TRUE(bytesOf(0).ends_with("98")) << bytesOf(0);
    EXPECT_NE(bytesOf(1).find("<RC80,30>"), std::string::npos) << bytesOf(1);
    EXPECT_NE(bytesOf(1).find("103"), std::string::npos) << bytesOf(1);
    EXPECT_TRUE(bytesOf(3).starts_with("<RC200,200>")) << bytesOf(3);
    EXPECT_TRUE(bytesOf(3).ends_with(std::string("<bmp><G6>BM\0<p>", 15))) << bytesOf(3);
}

} // namespace
