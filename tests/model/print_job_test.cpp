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

} // namespace
