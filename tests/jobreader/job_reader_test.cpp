/*
 * Table tests for JobReader, which turns a job's bytes into tickets of drawing instructions and
 * warnings. Each row pairs a job with the lines describe() gives for its first ticket; damaged
 * jobs also list each warning's byte offset and a piece of its reason. The PrintTo overloads let
 * parameterized listings name a row by its reason. Further tests feed the same jobs in small
 * pieces and expect identical tickets, check that each <p> ends a ticket and resets its state, and
 * check that limits drop instructions and warnings with one summary warning.
 */
#include "jobreader/job_reader.h"
#include "ticket_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ombrel::jobreader {
namespace {

using testing::describe;
using testing::readJob;
using namespace std::string_literals;

// A job, what its first ticket draws, and why the row is here.
struct DrawingCase
{
    const char* why;
    std::string job;
    std::vector<std::string> drawings;
};

// Names the row in test listings, which would otherwise show its bytes.
void PrintTo(const DrawingCase& row, std::ostream* out)
{
    *out << row.why;
}

// The graphic job is a std::string built with the s literal so it can hold a NUL byte. Its <G9>
// takes the nine bytes <p>, NUL, CR, <, >, { and * as data, and only the <p> after them ends the
// ticket.
const std::vector<DrawingCase> kDrawingCases = {
    {"text lines as the generator writes them: size, font and rotation stay in force",
     "<RC100,50><HW2,2><F3><SD1>HELLO<RL><RC200,50><SD1>WORLD<NR><RC0,0><HW1,1><F2><SD1><p>",
     {"text F3 2x2/1 @100,50 N 'HELLO'", "text F3 2x2/1 @200,50 L 'WORLD'"}},
    {"code 39 between its stars",
     "<RC444,333><X3><nP10>*12345678*<p>",
     {"code code39 X3 h10 P @444,333 N '12345678'"}},
    {"interleaved 2 of 5 between colons, turned left",
     "<RC100,40><X2><RL><fL50>:1234:<p>",
     {"code I25 X2 h50 L @100,40 L '1234'"}},
    {"UPC guard marks are taken out",
     "<RC100,40><X2><uP50>J123456K789012L<p>",
     {"code UPC X2 h50 P @100,40 N '123456789012'"}},
    {"EAN-13 guard marks after the first digit",
     "<RC100,40><X2><RU><eP50>1J234567K890128L<p>",
     {"code EAN13 X2 h50 P @100,40 U '1234567890128'"}},
    {"short UPC and EAN-13 data keep only the characters they have",
     "<uP5>J12345KL<eP5>1J2KL<p>",
     {"code UPC X1 h5 P @0,0 N '12345'", "code EAN13 X1 h5 P @0,0 N '12'"}},
    {"code 128 between carets, turned right",
     "<RC100,40><X2><RR><oL50>^AB<12^<p>",
     {"code code128 X2 h50 L @100,40 R 'AB<12'"}},
    {"a QR code between braces; a start with no orientation letter",
     "<RC300,300><X4><QR6>{HELLO}<n7>*A*<p>",
     {"code QR6 X4 h0 - @300,300 N 'HELLO'", "code code39 X4 h7 - @300,300 N 'A'"}},
    {"a scalable font takes its size from its own command",
     "<RC10,10><RTF3,12>abc<p>",
     {"text RTF3,12 @10,10 N 'abc'"}},
    {"a resident font typed in lower case is a font unless a data mark follows",
     "<f3>abc<X2><f3>:12:<p>",
     {"text F3 1x1/1 @0,0 N 'abc'", "code I25 X2 h3 - @0,0 N '12'"}},
    {"text after a command without a new position continues the text before it",
     "<RC1,2>AB<F3>CD<RC5,6>EF<p>",
     {"text F2 1x1/1 @1,2 N 'AB'", "text F3 1x1/1 @1,2 N + 'CD'", "text F3 1x1/1 @5,6 N 'EF'"}},
    {"graphic bytes are read by count, whatever they hold",
     "<RC40,20><SP41,21><bmp><G9><p>\0\r<>{*<p>"s,
     {"graphic bmp 9 bytes @41,21 N"}},
    {"line ends between commands are not printed",
     "<RC1,1>A\r\n<RC2,2>\tB<p>\r\n",
     {"text F2 1x1/1 @1,1 N 'A'", "text F2 1x1/1 @2,2 N 'B'"}},
};

class JobReaderDrawings : public ::testing::TestWithParam<DrawingCase>
{};

TEST_P(JobReaderDrawings, FirstTicketDrawsTheRowsDrawingsWithoutWarnings)
{
    const DrawingCase& c = GetParam();
    const std::vector<Ticket> tickets = readJob(c.job);
    ASSERT_EQ(tickets.size(), 1u) << c.why;
    EXPECT_EQ(describe(tickets[0]), c.drawings) << c.why;
    // The message after << is only built when the check fails, so warnings[0] is read only when a
    // warning exists.
    EXPECT_TRUE(tickets[0].warnings.empty()) << c.why << ": " << tickets[0].warnings[0].reason;
    EXPECT_TRUE(tickets[0].printed);
    // A line end after the final <p> belongs to no ticket, so in that case the ticket ends two
    // bytes before the job does.
    EXPECT_EQ(tickets[0].end, c.job.size() - (c.job.ends_with("\r\n") ? 2 : 0));
}

INSTANTIATE_TEST_SUITE_P(Table, JobReaderDrawings, ::testing::ValuesIn(kDrawingCases));

// A damaged job, the warnings it gives (offset and a piece of the reason), what it still
// draws, and why the row is here.
struct FaultCase
{
    const char* why;
    std::string job;
    std::vector<std::pair<Offset, std::string>> warnings;
    std::vector<std::string> drawings;
};

// Names the row in test listings, which would otherwise show its bytes.
void PrintTo(const FaultCase& row, std::ostream* out)
{
    *out << row.why;
}

// Offsets count bytes from the start of the job. In the long graphic case <SP1,1> takes bytes 0 to
// 6 and <bmp> takes 7 to 11, so <G100> sits at 12, and the job's 21 bytes end before any <p>,
// which puts the second warning at 21.
const std::vector<FaultCase> kFaultCases = {
    {"unknown command",
     "<ZZ9>A<p>",
     {{0, "unknown command <ZZ9>; skipped"}},
     {"text F2 1x1/1 @0,0 N 'A'"}},
    {"malformed position",
     "<RC1x,2>A<p>",
     {{0, "has a position that is not a whole number"}},
     {"text F2 1x1/1 @0,0 N 'A'"}},
    {"empty size numbers as an empty height and width give them",
     "<HW,>A<p>",
     {{0, "<HW,> has a size that is not a whole number"}},
     {"text F2 1x1/1 @0,0 N 'A'"}},
    {"a \"<\" with no \">\" after it prints as text",
     "A<RC1<p>",
     {{1, "\"<\" opens no command"}},
     {"text F2 1x1/1 @0,0 N 'A<RC1'"}},
    {"control bytes print nothing",
     "A\x01"
     "B<p>",
     {{1, "control byte 0x01"}},
     {"text F2 1x1/1 @0,0 N 'AB'"}},
    {"a graphic longer than the job: the ticket ends with the job",
     "<SP1,1><bmp><G100>abc",
     {{12, "announces 100 bytes but the job ends after 3 of them"},
      {21, "the job ended before this ticket's <p>"}},
     {}},
    {"a graphic with no format: its bytes are skipped all the same",
     "<G3><p>A<p>",
     {{0, "has no <bmp> or <pcx> before it"}},
     {"text F2 1x1/1 @0,0 N 'A'"}},
    {"barcode data with no closing mark is read as text again",
     "<nP1>*12<p>",
     {{5, "code39 data has no closing \"*\""}},
     {"text F2 1x1/1 @0,0 N '*12'"}},
    {"barcode data with no opening mark",
     "<nP1>12*<p>",
     {{5, "code39 data does not begin with \"*\""}},
     {"text F2 1x1/1 @0,0 N '12*'"}},
    {"UPC data without guard marks",
     "<uP5>123456789012L<p>",
     {{5, "UPC data is not framed by its guard marks"}},
     {"code UPC X1 h5 P @0,0 N '123456789012'"}},
    {"a barcode start with no height",
     "<nP>*A*<p>",
     {{0, "gives no height"}},
     {"code code39 X1 h0 P @0,0 N 'A'"}},
    {"a ticket with no <p> at the end of the job",
     "<RC5,5>A",
     {{8, "the job ended before this ticket's <p>"}},
     {"text F2 1x1/1 @5,5 N 'A'"}},
};

class JobReaderFaults : public ::testing::TestWithParam<FaultCase>
{};

TEST_P(JobReaderFaults, EachFaultIsAWarningAtItsOffsetAndTheRestIsDrawn)
{
    const FaultCase& c = GetParam();
    const std::vector<Ticket> tickets = readJob(c.job);
    ASSERT_GE(tickets.size(), 1u) << c.why;
    const Ticket& ticket = tickets[0];
    // Asserting the count first keeps the loop below inside both vectors.
    ASSERT_EQ(ticket.warnings.size(), c.warnings.size()) << c.why;
    for (std::size_t i = 0; i < c.warnings.size(); ++i) {
        EXPECT_EQ(ticket.warnings[i].offset, c.warnings[i].first) << c.why << ", warning " << i;
        // The expected text only has to occur somewhere in the reason.
        EXPECT_NE(ticket.warnings[i].reason.find(c.warnings[i].second), std::string::npos)
            << c.why << ": " << ticket.warnings[i].reason;
    }
    EXPECT_EQ(describe(ticket), c.drawings) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Table, JobReaderFaults, ::testing::ValuesIn(kFaultCases));

// Tickets and warnings of a job do not depend on how its bytes arrive.
TEST(JobReader, PiecesOfAnySizeReadAsTheWholeJob)
{
    std::vector<std::string> jobs;
    for (const DrawingCase& c : kDrawingCases)
        jobs.push_back(c.job);
    for (const FaultCase& c : kFaultCases)
        jobs.push_back(c.job);
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        const std::vector<Ticket> whole = readJob(jobs[j]);
        // Every job of both tables is read whole and then in pieces of 1, 2, 3 and 7 bytes, which
        // split commands, numbers and framing marks at many points.
        for (std::size_t piece : {1, 2, 3, 7}) {
            const std::vector<Ticket> pieces = readJob(jobs[j], piece);
            ASSERT_EQ(pieces.size(), whole.size()) << "job " << j << ", pieces of " << piece;
            for (std::size_t t = 0; t < whole.size(); ++t) {
                EXPECT_EQ(describe(pieces[t]), describe(whole[t])) << "job " << j << ", " << piece;
                EXPECT_EQ(pieces[t].warnings, whole[t].warnings) << "job " << j << ", " << piece;
            }
        }
    }
}

TEST(JobReader, EveryPrintStartsATicketInTheSameStateAndNumbersIt)
{
    // The first ticket turns left and sets size 2,3, font F3, scale-down 2 and bar width 4. The
    // second ticket's text and barcode show the defaults F2 1x1/1, N and X1 again.
    const std::vector<Ticket> tickets = readJob("<RL><HW2,3><F3><SD2><X4>A<p>B<uP1>J1KL<p>");
    ASSERT_EQ(tickets.size(), 2u);
    EXPECT_EQ(describe(tickets[1]), (std::vector<std::string>{"text F2 1x1/1 @0,0 N 'B'",
                                                              "code UPC X1 h1 P @0,0 N '1'"}));
    EXPECT_EQ(tickets[0].number, 1u);
    EXPECT_EQ(tickets[1].number, 2u);
    // Tickets follow each other with no gap: the second begins at the byte where the first ended.
    EXPECT_EQ(tickets[1].begin, tickets[0].end);
}

TEST(JobReader, TheEndOfAJobAfterItsLastPrintMakesNoTicket)
{
    // Line ends and spaces after the last <p> make no ticket, and an empty job makes none.
    EXPECT_EQ(readJob("<RC1,1>A<p>\r\n  ").size(), 1u);
    EXPECT_TRUE(readJob("").empty());
}

TEST(JobReader, WhatGoesPastALimitIsLeftOutAndSaidOnce)
{
    // The limits allow three instructions, two warnings and graphics of at most 10 bytes. Five
    // text runs, each followed by an unknown command, overflow the first two limits, and the <G>
    // announces far more than 10 bytes. Only two warnings are kept, and a third one says how many
    // were left out, here 7.
    ReaderLimits limits;
    limits.instructions = 3;
    limits.warnings = 2;
    limits.graphic = 10;
    std::string job;
    for (int i = 0; i < 5; ++i)
        job += "<RC" + std::to_string(i) + ",0>T<ZZ>";
    job += "<bmp><G4000000000>";
    const std::vector<Ticket> tickets = readJob(job, 1000, limits);
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_EQ(tickets[0].instructions.size(), 3u);
    ASSERT_EQ(tickets[0].warnings.size(), 3u);
    EXPECT_NE(tickets[0].warnings.back().reason.find("7 more warnings were left out"),
              std::string::npos)
        << tickets[0].warnings.back().reason;
}

} // namespace
} // namespace ombrel::jobreader
