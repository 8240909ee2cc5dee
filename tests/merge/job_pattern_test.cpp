// A merge's job made from the pattern is the generation pass's, byte for byte, whatever the
// layout and the data: every record's print job and command text against a whole pass.
#include "merge/job_pattern.h"
#include "merge/merge_run.h"

#include "csv/csv_reader.h"
#include "generator/generation_pass.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using namespace ombrel;
using Output = merge::JobPattern::Output;

// Builds a text row at the given vertical position and column 10. Its other fields keep the
// FieldRow defaults, which the cases change where they need to.
model::FieldRow textRow(int position, const char* font, const char* msg)
{
    model::FieldRow row;
    row.row = position;
    row.column = 10;
    row.font = font;
    row.msg = msg;
    return row;
}

struct MergeCase
{
    const char* name;
    std::function<void(model::TicketLayout&)> layout;
    const char* data;
    const char* quantity_column = ""; // empty: two copies of every record
    bool allow_commands = false;
    bool pattern_usable = true; // false: the layout's commands hold a mark
};

// Five rows mixing placeholders, a fixed text, a code128 barcode and a QR code. Several cases
// share them and add their own rows from index 5 on.
void names(model::TicketLayout& layout)
{
    layout.rows[0] = textRow(10, "F2", "${name}");
    layout.rows[1] = textRow(60, "F2", "Seat ${seat}");
    layout.rows[2] = textRow(110, "F9", "fixed");
    layout.rows[3] = textRow(160, "code128", "${seat}");
    layout.rows[3].height = "40";
    layout.rows[4] = textRow(210, "QR6", "${name} ${seat}");
}

// Four records: a plain one, a quoted name with CR LF inside and a quantity of 3, one with an
// empty seat and a quantity of 0, and one with an empty name. The test expects at least three
// records to reach writeJob.
const char* const kGuests = "name,seat,n\nAda,A1,1\n\"Bo\r\nBa\",B2,3\nCy,,0\n\"\",C4,2\n";

const MergeCase kCases[] = {
    {"TextsCodesAndFixedRows", names, kGuests},
    {"ByQuantity", names, kGuests, "n"},
    {"CountersAndIncrements",
     [](model::TicketLayout& layout) {
         names(layout);
         // Counters ending in ~, one whose number comes from the data, and increments of 5, 3 and
         // -2 must number the same way in the pattern and in the pass.
         layout.rows[5] = textRow(260, "F3", "No. 100~");
         layout.rows[6] = textRow(300, "F3", "${n}~");
         layout.rows[7] = textRow(340, "F2", "${n}");
         layout.rows[7].inc = "5";
         // The start is 7 below the int64 maximum of 9223372036854775807. Increments of 3 make
         // 800, 803 and 806 on the run's first three tickets, and the fourth would pass the
         // maximum, so both paths must agree there too.
         layout.rows[8] = textRow(380, "F2", "9223372036854775800");
         layout.rows[8].inc = "3";
         layout.rows[9] = textRow(420, "code39", "70");
         layout.rows[9].inc = "-2";
     },
     kGuests, "n"},
    {"FontsCarriedFromTicketToTicket",
     [](model::TicketLayout& layout) {
         // Unknown fonts and rows of other kinds keep the font command in force, which the
         // first ticket of a pass does not have yet.
         layout.rows[0] = textRow(10, "nofont", "${name}");
         layout.rows[1] = textRow(60, "RTF2", "${seat}");
         layout.rows[1].height = "";
         layout.rows[2] = textRow(110, "f2", "${name}");
         layout.rows[2].sd = "";
         layout.rows[3] = textRow(160, "F2", "${seat}");
         layout.rows[3].rot = "+90";
         layout.rows[4] = textRow(210, "QR8", "${name}");
         layout.rows[5] = textRow(260, "other", "${seat}");
         layout.rows[5].rot = "180";
         // Rows 17 and 18 share a position. Index 18 is the row that never prints, so neither
         // output may hold its text.
         layout.rows[17] = textRow(300, "F6", "last ${name}");
         layout.rows[18] = textRow(300, "F6", "not printed ${name}");
     },
     kGuests},
    {"RewrittenBarcodes",
     [](model::TicketLayout& layout) {
         layout.rows[0] = textRow(10, "UPC", "${upc}");
         layout.rows[0].rot = "-90";
         layout.rows[1] = textRow(100, "EAN13", "${ean}");
         layout.rows[2] = textRow(200, "I25", "${upc}00");
         layout.rows[3] = textRow(300, "EAN13", "4006381333931");
         layout.rows[3].inc = "1";
     },
     "upc,ean\n036000291452,4006381333931\n1,22\n,\n"},
    {"Graphics",
     [](model::TicketLayout& layout) {
         names(layout);
         layout.rows[5] = textRow(260, "BMP", "${name}");
         // Each graphic sits at the same index as its BMP or PCX row. The PCX row has an empty
         // text.
         layout.graphics[5] = model::SharedBytes("<bmp><G6>BM\x01\x1F"
                                                 "A\x1F");
         layout.rows[6] = textRow(300, "F2", "after ${seat}");
         layout.rows[7] = textRow(340, "PCX", "");
         layout.graphics[7] = model::SharedBytes("<pcx><G3>\n\0\x01");
     },
     kGuests, "n"},
    {"ValuesThatWouldChangeTheJobAllowed",
     [](model::TicketLayout& layout) {
         names(layout);
         // Column v lands in both a text row and a UPC row. Its values hold <, ^, ~ and marks,
         // which allow_commands lets through, so the pattern is filled from records whose values
         // would change the job.
         layout.rows[5] = textRow(260, "F2", "${v}");
         layout.rows[6] = textRow(300, "UPC", "${v}");
     },
     // The first record makes the pattern; the later ones fill it.
     "name,seat,v\nA,B,plain\nx,y,12~\n<p>,^,\x1F"
     "A\x1F\nz,w,\x1F"
     "F\x1F~\n",
     "", true},
    {"Serials",
     [](model::TicketLayout& layout) {
         names(layout);
         // Serials start at 98 and step by 5 through the whole run, so each record's tickets must
         // number on from the tickets of the records before it.
         layout.serial = {.next = 98, .step = 5};
         layout.rows[5] = textRow(260, "F3", "No. ${serial:6}");
         layout.rows[6] = textRow(300, "code128", "${serial:4}");
         layout.rows[7] = textRow(340, "QR4", "https://example.org/t/${serial}/${name}");
         layout.rows[8] = textRow(380, "F2", "${serial}");
         layout.rows[8].inc = "7"; // the increment replaces it from the second copy on
         // ${serial:x} is not well-formed and prints as it stands, while the pass fills ${date}.
         layout.rows[9] = textRow(420, "F2", "${date} ${serial:x}"); // as it stands
     },
     kGuests, "n"},
    {"AMarkInTheCommands",
     [](model::TicketLayout& layout) {
         names(layout);
         // The mark is in a command field rather than in a text, so the pattern is not usable, yet
         // the run must still write the same bytes as the pass.
         layout.rows[1].height = "\x1F"
                                 "B\x1F";
     },
     kGuests, "", false, false},
};

// Names a case in gtest's output instead of dumping the struct's bytes; gtest finds it by
// argument-dependent lookup.
void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << c.name;
}

class MergedJob : public testing::TestWithParam<MergeCase>
{};

// For each record, the run's filled layout goes through the generation pass from the run's first
// copy. The print job and the command text that the run writes must equal that pass's output byte
// for byte.
TEST_P(MergedJob, IsTheGenerationPassesOwn)
{
    const MergeCase& c = GetParam();
    model::TicketLayout layout;
    c.layout(layout);
    std::istringstream data(c.data);
    csv::CsvReader reader(data);
    merge::MergeOptions options;
    options.copies.copies = 2;
    options.copies.quantity_column = c.quantity_column;
    options.allow_commands = c.allow_commands;
    merge::MergeRun run(layout, reader, options);

    // Flags the rows whose text has a placeholder, the input a pattern is built from, so usable()
    // can be checked apart from the run.
    std::array<bool, model::kFieldRowCount> open{};
    for (int x = 0; x < model::kFieldRowCount; ++x)
        open[x] = merge::TextTemplate(layout.rows[x].msg).hasPlaceholders();
    EXPECT_EQ(merge::JobPattern(layout, open).usable(), c.pattern_usable);

    int records = 0;
    while (run.next()) {
        SCOPED_TRACE("record " + std::to_string(++records));
        // The streamed problem is read only on failure, when there is one.
        ASSERT_EQ(run.problems().size(), 0u) << run.problems()[0].what();
        const generator::PassResult pass =
            generator::runGenerationPass(run.layout(), nullptr, {run.firstCopy()});
        std::string job;
        // writeJob hands out the bytes through a callback, possibly in several pieces, so each
        // piece is appended in order.
        run.writeJob(Output::PrintJob, [&](std::string_view bytes) { job.append(bytes); });
        EXPECT_EQ(job, pass.print_info.flatten());
        std::string commands;
        run.writeJob(Output::CommandText, [&](std::string_view bytes) { commands.append(bytes); });
        EXPECT_EQ(commands, pass.hcode);
    }
    EXPECT_GE(records, 3);
}

// Each case runs as its own test, named by its name field.
INSTANTIATE_TEST_SUITE_P(Layouts, MergedJob, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pass of many copies goes out in pieces of bounded size, however long it is.
TEST(JobPattern, HandsOutALongPassInBoundedPieces)
{
    model::TicketLayout layout;
    names(layout);
    layout.rows[5] = textRow(260, "F3", "No. 1~");
    layout.copies = "2000";
    std::array<bool, model::kFieldRowCount> open{};
    // Rows 0 and 1 are marked open even though this layout's texts hold no placeholders.
    open[0] = open[1] = true;
    merge::JobPattern pattern(layout, open);
    ASSERT_TRUE(pattern.usable());
    std::string job;
    std::size_t largest = 0;
    // 3 is the first copy's number, matched by the {3} given to the pass below.
    pattern.write(layout, 3, Output::PrintJob, [&](std::string_view bytes) {
        largest = std::max(largest, bytes.size());
        job.append(bytes);
    });
    EXPECT_EQ(job, generator::runGenerationPass(layout, nullptr, {3}).print_info.flatten());
    EXPECT_LE(largest, 128u * 1024);
}

} // namespace
