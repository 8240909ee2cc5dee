/*
 * Feeds the ticket printer simulator a table of damaged print jobs and checks that it recovers
 * from each. Every job must give one ticket of 1218 by 660 dots and a warning containing the row's
 * phrase, at an offset within the job. The ticket must also hold either no readable code or
 * exactly the one code whose data the row names. hugeBmp builds the header-only picture that one
 * row embeds. The rows run as a parameterised suite, and PrintTo names each instance by its why
 * text.
 */
#include "decoded_codes.h"
#include "simulator/ticket_printer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ombrel::simulator {
namespace {

using namespace std::string_literals;

// A BMP header that declares a picture of 100000 by 100000 pixels, and nothing more.
std::string hugeBmp()
{
    std::string bmp = "BM"s + std::string(52, '\0');
    bmp[14] = 40;
    bmp[18] = static_cast<char>(0xA0);
    bmp[19] = static_cast<char>(0x86);
    bmp[20] = 0x01; // 100000
    bmp[22] = static_cast<char>(0xA0);
    bmp[23] = static_cast<char>(0x86);
    bmp[24] = 0x01;
    bmp[26] = 1;
    bmp[28] = 24;
    return bmp;
}

// A damaged job, a piece of the warning it must give, the data of the code it still
// prints (empty when none), and why the row is here.
struct BadJob
{
    const char* why;
    std::string job;
    const char* warning;
    // An empty string here means no code may decode from the ticket; the test checks this through
    // the first character.
    const char* decodes;
};

// Names the row in test listings, which would otherwise show its bytes.
void PrintTo(const BadJob& row, std::ostream* out)
{
    *out << row.why;
}

// Several rows show the printer repairing instead of refusing. "12345" is drawn as ITF "012345".
// The UPC "036000291459" decodes with its recomputed check digit as "036000291452". "abc" in code
// 39 reads as "ABC". A job without <p> still prints "Still printed".
const BadJob kBadJobs[] = {
    {"an unknown command", "<RC10,10><ZZ>text<p>", "unknown command <ZZ>", ""},
    {"a malformed number", "<RC1O,10>text<p>", "not a whole number", ""},
    {"letters in a UPC", "<RC100,100><X2><uP10>J12345AK12345BL<p>",
     "UPC data must be 11 or 12 digits", ""},
    {"an odd-length interleaved 2 of 5 prints with a leading 0", "<RC100,100><X3><fP10>:12345:<p>",
     "odd number of digits; drawn with a leading 0", "012345"},
    {"a wrong UPC check digit prints the right one", "<RC100,100><X2><uP10>J036000K291459L<p>",
     "check digit of \"036000291459\" is 9 but the digits give 2", "036000291452"},
    {"a wrong EAN-13 check digit prints the right one", "<RC100,100><X2><eP10>4J006381K333930L<p>",
     "drawn with 1", "4006381333931"},
    {"a graphic length beyond the job's end", "<RC10,10>A<SP10,10><bmp><G5000>BM",
     "announces 5000 bytes", ""},
    {"a position outside the ticket", "<RC2000,10>text<p>", "lies outside the ticket", ""},
    {"a barcode running past the edge", "<RC100,1150><X3><nP10>*LONG DATA*<p>",
     "runs past the ticket's edge", ""},
    {"no <p> at the end", "<RC100,100><X2><oP10>^Still printed^", "ended before this ticket's <p>",
     "Still printed"},
    {"a header that declares gigabytes", "<SP10,10><bmp><G54>"s + hugeBmp() + "<p>",
     "larger than 16384 a side", ""},
    {"a PCX that is not one", "<SP10,10><pcx><G4>abcd<p>", "not a PCX file", ""},
    {"code 39 in lower case prints in upper case", "<RC100,100><X2><nP10>*abc*<p>",
     "drawn in upper case", "ABC"},
    {"a QR code without its braces", "<RC100,100><X2><QR4>HELLO<p>", "does not begin with \"{\"",
     ""},
    {"a barcode of height 0", "<RC100,100><X2><nP0>*A*<p>", "height 0; nothing drawn", ""},
    {"text that is not UTF-8", "<RC100,100>caf\xE9<p>", "not valid UTF-8", ""},
};

class BadJobs : public ::testing::TestWithParam<BadJob>
{};

TEST_P(BadJobs, EachFaultGivesItsWarningAndTheTicketStillPrints)
{
    const BadJob& c = GetParam();
    const std::vector<RenderedTicket> tickets = printJob(c.job);
    ASSERT_EQ(tickets.size(), 1u) << c.why;
    const RenderedTicket& ticket = tickets[0];
    // The size is the same for every row, so no damage in a job changes the ticket's size.
    EXPECT_EQ(ticket.image.size(), QSize(1218, 660)) << c.why;
    bool found = false;
    std::string all;
    for (const jobreader::Warning& warning : ticket.warnings) {
        // A substring search, so each row gives only the part of the warning that identifies the
        // fault.
        found = found || warning.reason.find(c.warning) != std::string::npos;
        all += "\n  byte " + std::to_string(warning.offset) + ": " + warning.reason;
        // The bound allows an offset equal to the job's length, for a fault found at the job's
        // end, such as a missing <p>.
        EXPECT_LE(warning.offset, c.job.size()) << c.why;
    }
    EXPECT_TRUE(found) << c.why << "; warnings:" << all;
    const std::vector<testing::DecodedCode> codes =
        testing::decodeCodes(ticket.image, ticket.image.rect());
    if (*c.decodes == '\0') {
        EXPECT_TRUE(codes.empty()) << c.why;
    } else {
        ASSERT_EQ(codes.size(), 1u) << c.why;
        EXPECT_EQ(codes[0].text, c.decodes) << c.why;
    }
}

// ValuesIn makes one test instance per row of kBadJobs, under the prefix Table.
INSTANTIATE_TEST_SUITE_P(Table, BadJobs, ::testing::ValuesIn(kBadJobs));

} // namespace
} // namespace ombrel::simulator
