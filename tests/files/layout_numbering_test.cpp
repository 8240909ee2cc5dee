#include "files/layout_file.h"
#include "files/layout_file_reader.h"
#include "files/layout_file_writer.h"
#include "files/layout_numbering.h"
#include "test_files.h"

#include "files/graphic_import.h"
#include "model/layout_schema.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ombrel;
using files::testing::demonstrationLayout;
using files::testing::readTestFile;

constexpr const char* kGoldenFile = "demonstration_ticket.layout";

// The demonstration ticket numbered: a serial in a text and a code, its own next number and
// step, increments in two rows, a graphic last so that the numbering records follow a
// graphic record that may hold byte 13.
model::TicketLayout numberedLayout()
{
    model::TicketLayout layout = demonstrationLayout();
    layout.rows[4].msg = "No. ${serial:6}";
    layout.rows[5].msg = "https://example.org/t/${serial}";
    layout.rows[5].font = "QR4";
    layout.serial = {.next = 1234, .step = -3};
    layout.copies = "5";
    layout.rows[2].inc = "1";
    layout.rows[18].inc = "2 each";
    layout.rows[17].font = "BMP";
    layout.graphics[18] = files::importGraphic("BMP", readTestFile("disc.bmp")).data;
    return layout;
}

// What makes a layout number, and so hold numbering records; anything else keeps the bytes
// the file always had.
TEST(LayoutNumbering, OnlyANumberedLayoutWritesNumberingRecords)
{
    const model::TicketLayout plain = demonstrationLayout();
    const std::string plainBytes = files::fileFromLayout(plain);
    const struct
    {
        const char* what;
        void (*change)(model::TicketLayout&);
        bool numbers;
    } cases[] = {
        {"nothing", [](model::TicketLayout&) {}, false},
        {"copies alone", [](model::TicketLayout& l) { l.copies = "9"; }, false},
        {"an increment of 0", [](model::TicketLayout& l) { l.rows[1].inc = "0"; }, false},
        {"a column's placeholder", [](model::TicketLayout& l) { l.rows[1].msg = "${seat}"; },
         false},
        {"a date", [](model::TicketLayout& l) { l.rows[1].msg = "${date}"; }, false},
        {"a serial:x", [](model::TicketLayout& l) { l.rows[1].msg = "${serial:x}"; }, false},
        {"an increment", [](model::TicketLayout& l) { l.rows[1].inc = "1"; }, true},
        {"a serial", [](model::TicketLayout& l) { l.rows[1].msg = "A${serial}"; }, true},
        {"a serial in row 19", [](model::TicketLayout& l) { l.rows[18].msg = "${serial}"; }, true},
        {"a next number", [](model::TicketLayout& l) { l.serial.next = 2; }, true},
        {"a step", [](model::TicketLayout& l) { l.serial.step = 0; }, true},
    };
    for (const auto& c : cases) {
        model::TicketLayout layout = plain;
        c.change(layout);
        const std::string bytes = files::fileFromLayout(layout);
        const std::string records = files::numberingRecords(layout);
        EXPECT_EQ(files::usesNumbering(layout), c.numbers) << c.what;
        EXPECT_EQ(records.empty(), !c.numbers) << c.what;
        // The 175 records are those of the layout without numbering, then the numbering.
        EXPECT_EQ(bytes.substr(0, files::layoutRecordsEnd(bytes)),
                  files::encodeLayoutFile(files::layoutFileContentOf(layout)))
            << c.what;
        EXPECT_EQ(bytes.substr(files::layoutRecordsEnd(bytes)), records) << c.what;
    }
    // The reference file of the design's format is still what save writes.
    EXPECT_EQ(plainBytes, readTestFile(kGoldenFile));
}

TEST(LayoutNumbering, SerialStepIncrementsAndCopiesComeBack)
{
    const model::TicketLayout saved = numberedLayout();
    const std::string bytes = files::fileFromLayout(saved);
    const model::TicketLayout restored = files::layoutFromFile(bytes);
    EXPECT_EQ(restored.serial, saved.serial);
    EXPECT_EQ(restored.copies, "5");
    for (int x = 0; x < model::kFieldRowCount; ++x)
        EXPECT_EQ(restored.rows[x].inc, saved.rows[x].inc) << "row " << x;
    EXPECT_TRUE(restored.graphics[18] == saved.graphics[18]);
    EXPECT_EQ(files::fileFromLayout(restored), bytes);
    // The numbering records as they read, after the file's 175 records.
    EXPECT_EQ(bytes.substr(files::layoutRecordsEnd(bytes)),
              "numbering=1\rserial-next=1234\rserial-step=-3\rcopies=5\rinc.3=1\rinc.19=2 "
              "each\r");
}

// A reader of the design's format reads the first 175 records and ignores the rest: it
// gets the same layout from the file with numbering records as from the one without.
TEST(LayoutNumbering, TheDesignsReaderGetsTheSameLayout)
{
    const model::TicketLayout saved = numberedLayout();
    const std::string bytes = files::fileFromLayout(saved);
    const std::string designs = bytes.substr(0, files::layoutRecordsEnd(bytes));
    EXPECT_EQ(designs, files::encodeLayoutFile(files::layoutFileContentOf(saved)));
    EXPECT_EQ(files::readLayoutFile(bytes), files::layoutFileContentOf(saved));
    EXPECT_EQ(files::readLayoutFile(bytes), files::readLayoutFile(designs));
    EXPECT_TRUE(files::layoutFileExtent(bytes).holdsEveryRecord());
    EXPECT_EQ(files::layoutFileExtent(bytes).first_odd_position_record, -1);
}

// Files written before, and odd bytes after the 175 records, read as before: numbering
// records count only after their mark, and only the values they can hold.
TEST(LayoutNumbering, OddRecordsAfterTheLayoutChangeNothingTheyCannotSay)
{
    const std::string plain = readTestFile(kGoldenFile);
    const model::TicketLayout before = files::layoutFromFile(plain);
    const struct
    {
        const char* tail;
        std::int64_t next;
        std::int64_t step;
        const char* copies;
        const char* inc4;
    } cases[] = {
        {"", 1, 1, "1", ""},
        {"serial-next=5\r", 1, 1, "1", ""}, // no mark: not numbering records
        {"junk\rnumbering=1\rserial-next=5\r", 1, 1, "1", ""},
        {"numbering=1\rserial-next=5\rserial-step=x\r", 5, 1, "1", ""},
        {"numbering=1\rserial-next=99999999999999999999\r", 1, 1, "1", ""},
        {"numbering=1\rserial-next=-4\rcopies=3\rinc.4=7\rinc.20=1\rinc.0=1\rcolour=red\r", -4, 1,
         "3", "7"},
        {"numbering=1\rserial-step=12", 1, 12, "1", ""}, // the last record without its end
    };
    for (const auto& c : cases) {
        const model::TicketLayout layout = files::layoutFromFile(plain + c.tail);
        EXPECT_EQ(layout.serial.next, c.next) << c.tail;
        EXPECT_EQ(layout.serial.step, c.step) << c.tail;
        EXPECT_EQ(layout.copies, c.copies) << c.tail;
        EXPECT_EQ(layout.rows[3].inc, c.inc4) << c.tail;
        EXPECT_EQ(files::readLayoutFile(plain + c.tail), files::readLayoutFile(plain)) << c.tail;
        EXPECT_EQ(layout.rows, [&] {
            auto rows = before.rows;
            rows[3].inc = c.inc4;
            return rows;
        }()) << c.tail;
    }
}

// --save-serial's write: the file's own records byte for byte, whatever they hold, and the
// numbering records of the layout with its new number, in place of those the file had.
TEST(LayoutNumbering, WithNumberingRecordsKeepsTheRecordsAndReplacesTheNumbering)
{
    model::TicketLayout layout = numberedLayout();
    const std::string bytes = files::fileFromLayout(layout);
    const std::size_t end = files::layoutRecordsEnd(bytes);
    layout.serial.next = 2001;
    const std::string written = files::withNumberingRecords(bytes, layout);
    EXPECT_EQ(written.substr(0, end), bytes.substr(0, end));
    EXPECT_EQ(files::layoutFromFile(written).serial.next, 2001);
    EXPECT_EQ(files::withNumberingRecords(written, layout), written);
    // A file without numbering gets its records.
    const std::string plain = readTestFile(kGoldenFile);
    EXPECT_EQ(files::withNumberingRecords(plain, layout), plain + files::numberingRecords(layout));
}

} // namespace
