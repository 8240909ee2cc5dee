#include "model/print_job.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ombrel::model::PrintJob;
using ombrel::model::SharedBytes;

TEST(PrintJob, PiecesJoinToTheExactBytes)
{
    PrintJob job;
    job.appendText("<RC1,2><SP1,2>");
    job.appendGraphic(SharedBytes(std::string("<bmp><G3>\r\0\n", 12)));
    job.appendText("");
    job.appendGraphic(SharedBytes());
    job.appendText("<p>");
    EXPECT_EQ(job.flatten(), std::string("<RC1,2><SP1,2><bmp><G3>\r\0\n<p>", 29));
    EXPECT_EQ(job.size(), 29u);
    EXPECT_EQ(job.pieces().size(), 3u);
}

TEST(PrintJob, ACopyIsUnchangedByLaterAppendsToEither)
{
    PrintJob original;
    original.appendText("<RC0,0>A");
    PrintJob copy = original;
    EXPECT_EQ(&copy.pieces(), &original.pieces()) << "copies share their pieces";

    original.appendText("B");
    copy.appendText("C");
    EXPECT_EQ(original.flatten(), "<RC0,0>AB");
    EXPECT_EQ(copy.flatten(), "<RC0,0>AC");

    copy.clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(original.flatten(), "<RC0,0>AB");
}

// A send that stops part-way says how many whole tickets went out: those whose "<p>" lies
// within the bytes sent. Graphic bytes that happen to hold "<p>" do not count.
TEST(PrintJob, TicketsWithinCountsOnlyWholeTickets)
{
    PrintJob job;
    job.appendText("<RC0,0>A");
    job.endTicket(); // ends at 11
    job.appendText("<SP0,0>");
    job.appendGraphic(SharedBytes("<p><p>"));
    job.endTicket(); // ends at 27
    EXPECT_EQ(job.flatten(), "<RC0,0>A<p><SP0,0><p><p><p>");
    EXPECT_EQ(job.ticketCount(), 2u);
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 0},  {10, 0}, {11, 1},  {20, 1},
                                                         {26, 1}, {27, 2}, {1000, 2}};
    for (const auto& [bytes, tickets] : cases)
        EXPECT_EQ(job.ticketsWithin(bytes), tickets) << bytes << " bytes";

    PrintJob copy = job;
    copy.endTicket();
    EXPECT_EQ(job.ticketCount(), 2u) << "a copy's new ticket is its own";
    EXPECT_EQ(copy.ticketCount(), 3u);
}

// One ticket's bytes are cut from the pieces around it, whichever piece its first and last
// bytes fall in: a graphic shared by every copy, a text piece holding several tickets.
TEST(PrintJob, TicketBytesAreExactlyThatTicketsBytes)
{
    PrintJob job;
    job.appendText("<RC0,0>A");
    job.endTicket();
    job.appendText("<SP0,0>");
    job.appendGraphic(SharedBytes(std::string("<bmp><G3>\0<p", 12)));
    job.endTicket();
    job.appendGraphic(SharedBytes("<pcx><G1>x"));
    job.appendText("B");
    job.endTicket();
    job.appendText("<RC1,1>C");
    job.endTicket();
    const std::string expected[] = {"<RC0,0>A<p>", std::string("<SP0,0><bmp><G3>\0<p<p>", 22),
                                    "<pcx><G1>xB<p>", "<RC1,1>C<p>"};
    ASSERT_EQ(job.ticketCount(), std::size(expected));
    std::string all;
    for (std::size_t k = 0; k < job.ticketCount(); ++k) {
        EXPECT_EQ(job.ticketBytes(k), expected[k]) << "ticket " << k;
        all += expected[k];
    }
    EXPECT_EQ(all, job.flatten());
    EXPECT_EQ(job.ticketBytes(4), "");
    EXPECT_EQ(PrintJob().ticketBytes(0), "");
}

// A run's passes sent as one job: the bytes one after the other, every ticket where it ends,
// the graphic data shared with the pass that made it.
TEST(PrintJob, AppendedJobsKeepTheirBytesAndTickets)
{
    PrintJob first;
    first.appendText("<RC0,0>A");
    first.endTicket();
    PrintJob second;
    const SharedBytes graphic(std::string("<bmp><G3>\0<p", 12));
    second.appendText("<SP0,0>");
    second.appendGraphic(graphic);
    second.endTicket();
    second.appendText("B");
    second.endTicket();

    PrintJob run;
    run.append(PrintJob());
    run.append(first);
    run.append(second);
    run.append(PrintJob());
    EXPECT_EQ(run.flatten(), first.flatten() + second.flatten());
    ASSERT_EQ(run.ticketCount(), 3u);
    EXPECT_EQ(run.ticketBytes(0), first.ticketBytes(0));
    EXPECT_EQ(run.ticketBytes(1), second.ticketBytes(0));
    EXPECT_EQ(run.ticketBytes(2), second.ticketBytes(1));
    EXPECT_EQ(run.ticketsWithin(first.size() + 1), 1u);
    const auto* shared = std::get_if<SharedBytes>(&run.pieces()[1]);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->view().data(), graphic.view().data()) << "graphic data is not copied";
    EXPECT_EQ(first.ticketCount(), 1u) << "the jobs appended are unchanged";
}

} // namespace
