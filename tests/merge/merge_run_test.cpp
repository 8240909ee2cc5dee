/*
 * Tests the merge layer piece by piece: TextTemplate binding placeholders to columns and filling
 * them, copy count and quantity parsing, MergeRun numbering tickets and serials across records,
 * its errors, its refusal of values that would change the print job, and RecordSelection parsing.
 * TableSource feeds MergeRun fixed records, each tagged with the table line it stands for. Several
 * tests push each record's layout through the generation pass and read the printed texts back out
 * of the job. A run is driven by calling next() until it returns false, reading its state after
 * each call.
 */
#include "merge/copy_count.h"
#include "merge/data_error.h"
#include "merge/merge_run.h"
#include "merge/record_selection.h"
#include "merge/system_name_clash.h"
#include "merge/text_template.h"

#include "generator/generation_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ombrel;

// Records given in advance, as a table's lines 2, 3, ... would give them.
class TableSource : public merge::RecordSource
{
public:
    // Columns and rows are given up front, and next hands the rows out in order.
    TableSource(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows)
        : columns_(std::move(columns)), rows_(std::move(rows))
    {}
    const std::vector<std::string>& columns() const override { return columns_; }
    bool next(merge::Record& record) override
    {
        if (at_ == rows_.size())
            return false;
        record = {rows_[at_], static_cast<std::int64_t>(at_) + 2};
        ++at_;
        return true;
    }

private:
    std::vector<std::string> columns_;
    std::vector<std::vector<std::string>> rows_;
    // Index of the next row to hand out. Once it equals the row count, next keeps returning false.
    std::size_t at_ = 0;
};

// Takes each record's copy count from the named column; every other option keeps its default.
merge::MergeOptions byQuantity(const char* column)
{
    merge::MergeOptions options;
    options.copies.quantity_column = column;
    return options;
}

// bind returns the first placeholder name that has no column, or empty when every name is found,
// and fill then puts in the values by column position. A CR LF in a value becomes one space, an
// unclosed ${ or a $ with no brace stays as text, and names may hold spaces.
TEST(TextTemplate, PutsEachRecordsValuesIntoTheText)
{
    const std::vector<std::string> columns{"name", "seat", "n a m e"};
    const std::vector<std::string> values{"Ada", "B\r\n2", "spaced"};
    const struct
    {
        const char* text;
        const char* filled;
    } cases[] = {
        {"${name}", "Ada"},
        {"Seat ${seat} for ${name}, ${name}", "Seat B 2 for Ada, Ada"},
        {"no placeholder", "no placeholder"},
        {"${n a m e}!", "spaced!"},
        {"an open ${name", "an open ${name"},
        {"$name and {name}", "$name and {name}"},
        {"${name}${seat}", "AdaB 2"},
        {"", ""},
    };
    for (const auto& c : cases) {
        merge::TextTemplate text(c.text);
        EXPECT_EQ(text.bind(columns), "") << c.text;
        EXPECT_EQ(text.fill(values), c.filled) << c.text;
    }
    // The system's names are no column's: they stay in the text for the pass to fill, even
    // where the data has a column of that name.
    for (const char* text : {"No. ${serial:6} ${date} ${time:%H} ${serial:x}", "${serial}"}) {
        merge::TextTemplate system(text);
        EXPECT_FALSE(system.hasPlaceholders()) << text;
        EXPECT_EQ(system.bind({"serial"}), "") << text;
        EXPECT_EQ(system.fill({"5"}), text) << text;
    }
    merge::TextTemplate unknown("${name} in ${Seat}");
    // bind names the unmatched Seat, since column names are compared with letter case.
    EXPECT_EQ(unknown.bind(columns), "Seat") << "letter case counts";
}

// parseCopyCount takes only digits, with spaces around them trimmed and leading zeros allowed, up
// to 50000. Signs, fractions, exponents, empty text and numbers too large all give no count.
TEST(CopyCount, TakesDigitsOnlyWithinTheBound)
{
    const struct
    {
        const char* text;
        std::optional<std::int64_t> count;
    } cases[] = {
        {"1", 1},         {"0", 0},
        {" 12 ", 12},     {"007", 7},
        {"50000", 50000}, {"50001", {}},
        {"", {}},         {" ", {}},
        {"-1", {}},       {"+1", {}},
        {"2.5", {}},      {"2 tickets", {}},
        {"1e3", {}},      {"99999999999999999999999", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(merge::parseCopyCount(c.text), c.count) << c.text;
    // A quantity column may write a whole number with a fraction of zeros.
    const struct
    {
        const char* text;
        std::optional<std::int64_t> count;
    } quantities[] = {{"2.0", 2}, {" 3.00 ", 3}, {"2.5", {}}, {"2.", {}}, {".0", {}}, {"", {}}};
    // parseQuantity also takes a fraction made only of zeros, but it needs digits on both sides of
    // the point, so 2. and .0 are refused.
    for (const auto& c : quantities)
        EXPECT_EQ(merge::parseQuantity(c.text), c.count) << c.text;
}

// Each record's tickets are numbered on from the ones before: a counter runs through the
// whole run, as it would in one pass of all the tickets.
TEST(MergeRun, NumbersTheTicketsThroughTheWholeRun)
{
    model::TicketLayout layout;
    layout.rows[0].msg = "${name}";
    // A counter: it prints 100 on the run's first ticket and one more on each ticket after it.
    layout.rows[1].msg = "100~";
    layout.rows[2].msg = "fixed";
    TableSource source({"name", "n"}, {{"Ada", "2"}, {"Bo", "0"}, {"Cy", "3"}});
    merge::MergeRun run(layout, source, byQuantity("n"));
    std::vector<std::string> printed;
    std::vector<std::int64_t> firsts;
    while (run.next()) {
        // firstCopy counts the tickets before this record in the run: 0 for Ada, 2 for Bo, and 2
        // again for Cy, since Bo printed none.
        firsts.push_back(run.firstCopy());
        EXPECT_EQ(run.layout().copies, std::to_string(run.copies()));
        EXPECT_EQ(run.layout().rows[2].msg, "fixed");
        // Passing firstCopy to the pass makes the counter go on from where the previous record
        // left off.
        const auto pass = generator::runGenerationPass(run.layout(), nullptr, {run.firstCopy()});
        const std::string job = pass.print_info.flatten();
        // Collects the text after each <SD1> up to the next <, skipping empty texts and the fixed
        // row.
        for (std::size_t at = job.find("<SD1>"); at != std::string::npos;
             at = job.find("<SD1>", at + 1)) {
            // If no < follows, end is npos and substr takes the rest of the job.
            const std::size_t end = job.find('<', at + 5);
            const std::string text = job.substr(at + 5, end - at - 5);
            if (!text.empty() && text != "fixed")
                printed.push_back(text);
        }
    }
    EXPECT_EQ(firsts, (std::vector<std::int64_t>{0, 2, 2}));
    EXPECT_EQ(printed, (std::vector<std::string>{"Ada", "100", "Ada", "101", "Cy", "102", "Cy",
                                                 "103", "Cy", "104"}));
    EXPECT_EQ(run.records(), 3);
    EXPECT_EQ(run.tickets(), 5);
}

// ${serial} numbers through the whole run as counters do: ticket k of the run prints
// next + k * step, whatever record it belongs to; a column named serial changes nothing
// and is said as a clash.
TEST(MergeRun, SerialsNumberThroughTheWholeRun)
{
    model::TicketLayout layout;
    layout.rows[0].msg = "${name} No. ${serial:4}";
    // With next 7 and step 10, ticket k of the run prints 7 + 10k, padded to 4 digits: Ada's two
    // tickets get 0007 and 0017, Bo gets none, and Cy's three get 0027, 0037 and 0047.
    layout.serial = {.next = 7, .step = 10};
    TableSource source({"name", "n", "serial"},
                       {{"Ada", "2", "x"}, {"Bo", "0", "y"}, {"Cy", "3", "z"}});
    merge::MergeRun run(layout, source, byQuantity("n"));
    std::vector<std::string> printed;
    while (run.next()) {
        const auto pass = generator::runGenerationPass(run.layout(), nullptr, {run.firstCopy()});
        const std::string job = pass.print_info.flatten();
        for (std::size_t at = job.find("<SD1>"); at != std::string::npos;
             at = job.find("<SD1>", at + 1)) {
            const std::string text = job.substr(at + 5, job.find('<', at + 5) - at - 5);
            if (!text.empty())
                printed.push_back(text);
        }
    }
    EXPECT_EQ(printed, (std::vector<std::string>{"Ada No. 0007", "Ada No. 0017", "Cy No. 0027",
                                                 "Cy No. 0037", "Cy No. 0047"}));
    // serial, date and time:x are names of the system's, while dates is not, so three clashes come
    // back in column order.
    const std::vector<merge::NameClash> clashes =
        merge::systemNameClashes({"name", "serial", "date", "dates", "time:x"});
    ASSERT_EQ(clashes.size(), 3u);
    EXPECT_EQ(clashes[0].column, "serial");
    EXPECT_EQ(clashes[0].message,
              "the column has a name of the system's: ${serial} prints the ticket's serial "
              "number, never this column's values; rename the column to merge them");
    EXPECT_EQ(clashes[1].column, "date");
    EXPECT_EQ(clashes[2].column, "time:x");
}

TEST(MergeRun, DataThatCannotBeMergedSaysWhereAndWhy)
{
    model::TicketLayout layout;
    layout.rows[4].msg = "${seat}";
    {
        TableSource source({"name"}, {});
        try {
            merge::MergeRun run(layout, source, {});
            ADD_FAILURE() << "a missing column was merged";
        } catch (const merge::DataError& error) {
            EXPECT_EQ(error.line(), 1);
            EXPECT_STREQ(error.what(), "row 5's text names ${seat}, but the data has no column "
                                       "\"seat\"; its columns are name");
        }
    }
    {
        // Quantities: A is 1, B is not a number, C is only a space, and D is 2.0, which counts as
        // 2.
        TableSource source({"seat", "n"}, {{"A", "1"}, {"B", "many"}, {"C", " "}, {"D", "2.0"}});
        merge::MergeRun run(layout, source, byQuantity("n"));
        ASSERT_TRUE(run.next());
        EXPECT_TRUE(run.problems().empty());
        ASSERT_TRUE(run.next());
        ASSERT_EQ(run.problems().size(), 1u);
        EXPECT_EQ(run.problems()[0].line(), 3);
        EXPECT_NE(std::string(run.problems()[0].what()).find("\"many\""), std::string::npos);
        // A record whose quantity is refused prints no copies, yet next still returns true so that
        // its problem can be read.
        EXPECT_EQ(run.copies(), 0);
        ASSERT_TRUE(run.next());
        ASSERT_EQ(run.problems().size(), 1u);
        EXPECT_EQ(run.problems()[0].line(), 4);
        EXPECT_NE(std::string(run.problems()[0].what()).find("is empty"), std::string::npos);
        ASSERT_TRUE(run.next());
        EXPECT_TRUE(run.problems().empty());
        EXPECT_EQ(run.copies(), 2);
        // The refused records add nothing, so the total is A's 1 plus D's 2.
        EXPECT_EQ(run.tickets(), 3);
    }
}

// A value from the data fills a text and nothing more: one that would act as a printer
// command, end a code's data, hold what its barcode cannot carry or make a counter is
// refused with its line and column, in whichever row it lands; allowed, it goes in as it is.
TEST(MergeRun, AValueThatWouldChangeTheJobIsRefusedWhereItLands)
{
    const struct
    {
        const char* font;
        const char* value;
        const char* says; // empty: the value is taken
    } cases[] = {
        {"F2", "Bob <p> Smith", "\"<\""},
        {"F2", "a > b", "\">\""},
        {"RTF3", "<RC0,0>", "\"<\""},
        {"QR6", "a}b", "\"}\", which ends the QR6"},
        {"QR6", "a<b", "\"<\""},
        {"code128", "AB^12", "\"^\", which ends the code128"},
        {"code128", "Zo\xC3\xAB", "\"\xC3\xAB\", which the code128 code cannot carry"},
        {"code39", "AB*12", "\"*\", which ends the code39"},
        {"code39", "ab", "\"a\", which the code39 code cannot carry"},
        {"I25", "12:34", "\":\""},
        {"I25", "12a4", "\"a\""},
        {"UPC", "03600029145X", "\"X\""},
        {"EAN13", "400638133393-",
         "\"-\", which the EAN13 code cannot carry; it takes digits only"},
        {"F2", "seven~", "counter"},
        {"EAN13", "4006381333931", ""},
        {"QR8", "{\"json\": [1, 2]}", "\"}\""},
        {"QR8", "^*~:", ""},
        {"code128", "AB-12*x", ""},
        {"F2", "~ a tilde inside ~ is text", ""},
        {"BMP", "<p>", ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + ": " + c.font + " " + c.value);
        model::TicketLayout layout;
        layout.rows[6].font = c.font;
        layout.rows[6].msg = "${v}";
        for (const bool allowed : {false, true}) {
            TableSource source({"v"}, {{c.value}});
            merge::MergeOptions options;
            options.allow_commands = allowed;
            merge::MergeRun run(layout, source, options);
            ASSERT_TRUE(run.next());
            EXPECT_EQ(run.layout().rows[6].msg, c.value);
            // An empty says marks a value that is taken even with commands refused.
            if (allowed || *c.says == '\0') {
                // Read only when the expectation fails, so a problem exists then.
                EXPECT_TRUE(run.problems().empty()) << run.problems()[0].what();
                continue;
            }
            ASSERT_EQ(run.problems().size(), 1u);
            const merge::DataError& problem = run.problems()[0];
            EXPECT_EQ(problem.line(), 2);
            EXPECT_EQ(problem.kind(), merge::DataError::Kind::ChangesJob);
            const std::string what = problem.what();
            EXPECT_TRUE(what.starts_with("column v: ")) << what;
            EXPECT_NE(what.find("row 7"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

// A "~" makes a counter only where it ends the text: a value before fixed text is safe,
// an empty value after it passes the end on to the one before.
TEST(MergeRun, ATildeIsRefusedOnlyWhereItWouldEndTheText)
{
    const struct
    {
        const char* text;
        std::vector<std::string> values;
        bool refused;
    } cases[] = {
        {"${a}", {"5~", ""}, true},      {"${a} seats", {"5~", ""}, false},
        {"${a}${b}", {"5~", ""}, true},  {"${a}${b}", {"5~", "x"}, false},
        {"No. ${a}~", {"5", ""}, false},
    };
    // A ~ is refused only when the value leaves it last in the filled text, as with ${a} alone or
    // with an empty ${b} after it. Fixed text or a non-empty value after it, or a ~ that comes
    // from the layout itself, is not refused.
    for (const auto& c : cases) {
        model::TicketLayout layout;
        layout.rows[0].msg = c.text;
        TableSource source({"a", "b"}, {c.values});
        merge::MergeRun run(layout, source, {});
        ASSERT_TRUE(run.next());
        EXPECT_EQ(!run.problems().empty(), c.refused) << c.text << " " << c.values[0];
    }
}

TEST(RecordSelection, ReadsNumbersAndRanges)
{
    // Numbers and ranges are separated by commas, with spaces allowed around them, and a
    // one-number range such as 7-7 is taken.
    const auto selection = merge::RecordSelection::parse(" 2-4, 9 ,7-7");
    ASSERT_TRUE(selection);
    std::vector<std::int64_t> selected;
    // The selection holds 2, 3, 4, 7 and 9, checked over 1 to 10 regardless of the order they were
    // written in.
    for (std::int64_t n = 1; n <= 10; ++n) {
        if (selection->contains(n))
            selected.push_back(n);
    }
    EXPECT_EQ(selected, (std::vector<std::int64_t>{2, 3, 4, 7, 9}));
    // last is the highest number selected, 9 here, not the last item written, 7-7.
    EXPECT_EQ(selection->last(), 9);
    // Refused: empty text, 0, a backwards range, an empty item, letters, open ranges and
    // fractions.
    for (const char* wrong : {"", "0", "3-2", "1,,2", "a", "1-", "-3", "2.5"})
        EXPECT_FALSE(merge::RecordSelection::parse(wrong)) << wrong;
}

} // namespace
