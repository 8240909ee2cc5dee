#include "merge/copy_count.h"
#include "merge/data_error.h"
#include "merge/merge_run.h"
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
    std::size_t at_ = 0;
};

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
    merge::TextTemplate unknown("${name} in ${Seat}");
    EXPECT_EQ(unknown.bind(columns), "Seat") << "letter case counts";
}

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
}

// Each record's tickets are numbered on from the ones before: a counter runs through the
// whole run, as it would in one pass of all the tickets.
TEST(MergeRun, NumbersTheTicketsThroughTheWholeRun)
{
    model::TicketLayout layout;
    layout.rows[0].msg = "${name}";
    layout.rows[1].msg = "100~";
    layout.rows[2].msg = "fixed";
    TableSource source({"name", "n"}, {{"Ada", "2"}, {"Bo", "0"}, {"Cy", "3"}});
    merge::MergeRun run(layout, source, {1, "n"});
    std::vector<std::string> printed;
    std::vector<std::int64_t> firsts;
    while (run.next()) {
        firsts.push_back(run.firstCopy());
        EXPECT_EQ(run.layout().copies, std::to_string(run.copies()));
        EXPECT_EQ(run.layout().rows[2].msg, "fixed");
        const auto pass =
            generator::runGenerationPass(run.layout(), {}, nullptr, {run.firstCopy()});
        const std::string job = pass.print_info.flatten();
        for (std::size_t at = job.find("<SD1>"); at != std::string::npos;
             at = job.find("<SD1>", at + 1)) {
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
        TableSource source({"seat", "n"}, {{"A", "1"}, {"B", "many"}});
        merge::MergeRun run(layout, source, {1, "n"});
        EXPECT_TRUE(run.next());
        try {
            run.next();
            ADD_FAILURE() << "a bad quantity was merged";
        } catch (const merge::DataError& error) {
            EXPECT_EQ(error.line(), 3);
            EXPECT_NE(std::string(error.what()).find("\"many\""), std::string::npos);
        }
    }
}

} // namespace
