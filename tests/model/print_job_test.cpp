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

// A ticket repeated to the end of the job reads as the same tickets written out one by one:
// the bytes, their chunks, the ticket counts within any number of bytes and each ticket's
// bytes. Short text tickets are read in chunks of many tickets; graphic data stays shared.
TEST(PrintJob, RepeatedTicketsReadAsTicketsWrittenOut)
{
    struct Case
    {
        const char* name;
        std::size_t tickets_before; // tickets written before the repeated one
        bool graphic;               // the repeated ticket holds graphic data
        std::size_t repeats;
    };
    const Case cases[] = {
        {"one repeat of the only ticket", 0, false, 1},
        {"text ticket after two others, 5 repeats", 2, false, 5},
        {"text ticket, 20,000 repeats (chunks of many tickets)", 1, false, 20000},
        {"graphic ticket, 7 repeats", 1, true, 7},
    };
    const SharedBytes graphic(std::string("<bmp><G4>\0<p>", 13));
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const Case& test = cases[c];
        SCOPED_TRACE(test.name);
        // The tickets before the repeated one, and the repeated one, share a text piece.
        const auto writeTickets = [&](PrintJob& job, std::size_t repeated_copies) {
            for (std::size_t k = 0; k < test.tickets_before; ++k) {
                job.appendText("<RC0,0>first" + std::to_string(k));
                job.endTicket();
            }
            for (std::size_t k = 0; k < repeated_copies; ++k) {
                job.appendText("<RC1,1>same");
                if (test.graphic) {
                    job.appendText("<SP1,1>");
                    job.appendGraphic(graphic);
                }
                job.endTicket();
            }
        };
        PrintJob written;
        writeTickets(written, test.repeats + 1);
        PrintJob repeated;
        writeTickets(repeated, 1);
        repeated.repeatLastTicket(test.repeats);

        const std::string bytes = written.flatten();
        EXPECT_EQ(repeated.flatten(), bytes) << "case " << c;
        EXPECT_EQ(repeated.size(), bytes.size()) << "case " << c;
        std::string chunks;
        for (std::size_t i = 0; i < repeated.chunkCount(); ++i)
            chunks += repeated.chunkAt(i);
        EXPECT_EQ(chunks, bytes) << "case " << c;
        EXPECT_EQ(repeated.ticketCount(), written.ticketCount()) << "case " << c;
        for (std::size_t at = 0; at <= bytes.size() + 1; at += at < 200 ? 1 : 997)
            ASSERT_EQ(repeated.ticketsWithin(at), written.ticketsWithin(at))
                << "case " << c << ", " << at << " bytes";
        for (std::size_t k = 0; k <= written.ticketCount(); k += k < 10 ? 1 : 1999)
            EXPECT_EQ(repeated.ticketBytes(k), written.ticketBytes(k))
                << "case " << c << ", ticket " << k;
        EXPECT_EQ(repeated.ticketBytes(written.ticketCount() - 1),
                  written.ticketBytes(written.ticketCount() - 1))
            << "case " << c;

        // What is appended after the repeats follows them.
        PrintJob appended = repeated;
        appended.appendText("<RC2,2>last");
        appended.endTicket();
        EXPECT_EQ(appended.flatten(), bytes + "<RC2,2>last<p>") << "case " << c;
        EXPECT_EQ(appended.ticketCount(), written.ticketCount() + 1) << "case " << c;
        EXPECT_EQ(appended.ticketsWithin(bytes.size()), written.ticketCount()) << "case " << c;
        EXPECT_EQ(repeated.flatten(), bytes) << "case " << c << ": the copy is unchanged";
    }
}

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

    // A job whose last ticket repeats keeps its repeats when joined, and what follows it
    // comes after them.
    PrintJob repeated;
    repeated.appendText("<RC1,1>R");
    repeated.endTicket();
    repeated.repeatLastTicket(4);
    PrintJob joined;
    joined.append(first);
    joined.append(repeated);
    joined.append(first);
    EXPECT_EQ(joined.flatten(), first.flatten() + repeated.flatten() + first.flatten());
    ASSERT_EQ(joined.ticketCount(), 7u);
    EXPECT_EQ(joined.ticketBytes(5), "<RC1,1>R<p>");
    EXPECT_EQ(joined.ticketBytes(6), first.ticketBytes(0));
}

} // namespace
