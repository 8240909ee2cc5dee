#include "field_rows.h"

#include "generator/generation_pass.h"
#include "generator/series_continuation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ombrel;
using generator::repaintWriteBacks;
using generator::runGenerationPass;
using generator::seriesAfterJob;
using generator::WriteBack;
using generator::testing::field;
using model::TicketLayout;

// What a repaint does to the layout: the write-backs it applies.
void repaint(TicketLayout& layout)
{
    for (const WriteBack& w : repaintWriteBacks(runGenerationPass(layout).write_backs)) {
        auto& row = layout.rows[w.index];
        (w.member == WriteBack::Member::Msg ? row.msg : row.height) = w.value;
    }
}

void applyMessages(TicketLayout& layout, const std::vector<WriteBack>& messages)
{
    for (const WriteBack& w : messages)
        layout.rows[w.index].msg = w.value;
}

struct SeriesCase
{
    const char* msg;
    const char* inc;
    const char* copies;
    std::int64_t tickets_out; // of the job, after it was sent
    const char* after_repaints;
    const char* after_job; // nullptr: the row is not numbered and stays
};

// Row 0 of a layout, repainted three times, then a job of which `tickets_out` tickets went
// out: a delivered job sends all its copies, a cut job fewer.
const SeriesCase kSeries[] = {
    {"500", "1", "3", 3, "500", "503"},   // delivered
    {"500", "1", "3", 2, "500", "502"},   // cut after two whole tickets
    {"500", "1", "3", 0, "500", nullptr}, // nothing went out
    {"500", "1", "1", 1, "500", "501"},   // one copy
    {"100", "5", "3", 3, "100", "115"},
    {"10", "-4", "2", 2, "10", "2"},
    {"7~", "1", "3", 3, "7~", nullptr},   // a counter numbers its copies only
    {"500", "", "3", 3, "500", nullptr},  // no increment
    {"500", "0", "3", 3, "500", nullptr}, // increment 0
    {"12abc", "2", "2", 2, "12abc", "16"},
    {"9223372036854775800", "5", "3", 3, "9223372036854775800", "9223372036854775807"},
};

TEST(SeriesContinuation, RepaintsKeepTheMessageAndAJobContinuesTheSeries)
{
    for (std::size_t c = 0; c < std::size(kSeries); ++c) {
        const SeriesCase& s = kSeries[c];
        SCOPED_TRACE(c);
        TicketLayout layout;
        layout.rows[0] = field(0, 0, "F2", "1", "1", "0", s.msg);
        layout.rows[0].inc = s.inc;
        layout.copies = s.copies;

        const std::string firstJob = runGenerationPass(layout).print_info.flatten();
        for (int pass = 0; pass < 3; ++pass)
            repaint(layout);
        EXPECT_EQ(layout.rows[0].msg, s.after_repaints);
        EXPECT_EQ(runGenerationPass(layout).print_info.flatten(), firstJob)
            << "the job PRINT sends stays what the pane showed";

        applyMessages(layout, seriesAfterJob(layout, s.tickets_out));
        EXPECT_EQ(layout.rows[0].msg, s.after_job ? s.after_job : s.msg);
    }
}

TEST(SeriesContinuation, TheNextJobStartsWhereTheLastEnded)
{
    TicketLayout layout;
    layout.rows[0] = field(0, 0, "F2", "1", "1", "0", "500");
    layout.rows[0].inc = "1";
    layout.copies = "3";
    applyMessages(layout, seriesAfterJob(layout, 3));

    const std::string next = runGenerationPass(layout).hcode;
    const auto at503 = next.find("<SD1>503");
    const auto at504 = next.find("<SD1>504");
    const auto at505 = next.find("<SD1>505");
    ASSERT_NE(at503, std::string::npos);
    ASSERT_NE(at504, std::string::npos);
    ASSERT_NE(at505, std::string::npos);
    EXPECT_LT(at503, at504);
    EXPECT_LT(at504, at505);
}

TEST(SeriesContinuation, OnlyGeneratedRowsAreNumberedAndTheHeightWriteBackStays)
{
    TicketLayout layout;
    for (int x : {2, 17, 18}) {
        layout.rows[x].msg = "1";
        layout.rows[x].inc = "1";
    }
    layout.rows[5].font = "RTF3";
    layout.rows[5].height = "";
    layout.copies = "2";
    EXPECT_EQ(seriesAfterJob(layout, 2),
              (std::vector<WriteBack>{{2, WriteBack::Member::Msg, "3"},
                                      {17, WriteBack::Member::Msg, "3"}}));
    EXPECT_EQ(repaintWriteBacks(runGenerationPass(layout).write_backs),
              (std::vector<WriteBack>{{5, WriteBack::Member::Height, "1"}}));
}

} // namespace
