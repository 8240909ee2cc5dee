// A run that only checks the data finds what a printing run finds, without filling texts.
#include "merge/merge_run.h"

#include "csv/csv_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ombrel;

// Each record's problems and tickets, as a run with these options sees them.
std::vector<std::string> seen(const model::TicketLayout& layout, const char* data, bool fill)
{
    // fill_texts off makes a checking run, and copy counts come from column n.
    std::istringstream in(data);
    csv::CsvReader reader(in);
    merge::MergeOptions options;
    options.copies.quantity_column = "n";
    options.fill_texts = fill;
    merge::MergeRun run(layout, reader, options);
    std::vector<std::string> seen;
    while (run.next()) {
        // Each record becomes its running ticket count, a colon, and each problem's line and text,
        // so the two runs compare as plain strings.
        std::string record = std::to_string(run.tickets()) + ":";
        for (const merge::DataError& problem : run.problems())
            record += std::to_string(problem.line()) + " " + problem.what() + ";";
        seen.push_back(record);
        // With filling off, row 0 keeps its placeholder. With filling on, it holds the record's
        // first value, the name.
        EXPECT_EQ(run.layout().rows[0].msg, fill ? run.record().values[0] : "${name}");
    }
    return seen;
}

TEST(MergeRun, ACheckingRunFindsWhatAPrintingRunFindsWithoutFillingTheTexts)
{
    model::TicketLayout layout;
    layout.rows[0].msg = "${name}";
    layout.rows[1].font = "code128";
    layout.rows[1].msg = "${seat}";
    const char* const data = "name,seat,n\nAda,A1,2\nBo <b>,B^2,1\nCy,C3,x\n\"\",,0\n";
    const std::vector<std::string> checked = seen(layout, data, false);
    EXPECT_EQ(checked, seen(layout, data, true));
    ASSERT_EQ(checked.size(), 4u);
    EXPECT_EQ(checked[0], "2:");
    EXPECT_NE(checked[1].find("3 column name: the value \"Bo <b>\""), std::string::npos);
    EXPECT_NE(checked[1].find("3 column seat: the value \"B^2\""), std::string::npos);
    EXPECT_NE(checked[2].find("4 the quantity \"x\""), std::string::npos);
    // tickets() is the running total: 2 after Ada, 3 after Bo's one copy, and still 3 after Cy's
    // refused quantity and the last record's 0.
    EXPECT_EQ(checked[3], "3:");
}

} // namespace
