// Serial numbers and dates as the printer gets them: for each placeholder text, the bytes of
// the job's code rows and what ZXing reads from the simulated printer's tickets.

#include "decoded_codes.h"
#include "generator/field_rows.h"

#include "csv/csv_reader.h"
#include "generator/job_moment.h"
#include "merge/merge_run.h"
#include "simulator/ticket_printer.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace ombrel::simulator {
namespace {

using testing::decodeCodes;
using testing::DecodedCode;

struct SerialCodeCase
{
    const char* name;
    const char* code128; // row 1's text
    const char* qr;      // row 2's text
    const char* copies;
    model::SerialNumbering serial;
    const char* data = nullptr; // a CSV file to merge, every record printing `copies`
    std::time_t moment = 0;     // SOURCE_DATE_EPOCH; 0: none
    // Per ticket: what the code 128 and the QR code carry, in the job and once printed.
    std::vector<std::pair<std::string, std::string>> tickets;
};

// 2026-12-14 09:05:07 UTC.
constexpr std::time_t kEpoch = 1797239107;

const SerialCodeCase kCases[] = {
    {"Serial", "${serial}", "${serial}", "3", {}, nullptr, 0, {{"1", "1"}, {"2", "2"}, {"3", "3"}}},
    {"PaddedAndInAUrl",
     "${serial:6}",
     "https://example.org/t/${serial}",
     "2",
     {.next = 101, .step = 1},
     nullptr,
     0,
     {{"000101", "https://example.org/t/101"}, {"000102", "https://example.org/t/102"}}},
    {"TextAroundAndSeveralInOneRow",
     "T${serial:4}-${serial}",
     "No. ${serial:6} of ${serial}",
     "2",
     {.next = 98, .step = 2},
     nullptr,
     0,
     {{"T0098-98", "No. 000098 of 98"}, {"T0100-100", "No. 000100 of 100"}}},
    {"Merged",
     "${seat}-${serial:3}",
     "${name} ${serial}",
     "2",
     {.next = 9, .step = 1},
     "name,seat\nAda,A1\nBo,B2\n",
     0,
     {{"A1-009", "Ada 9"}, {"A1-010", "Ada 10"}, {"B2-011", "Bo 11"}, {"B2-012", "Bo 12"}}},
    {"DatedWithSourceDateEpoch",
     "${date:%Y%m%d}${serial:3}",
     "${date} ${time:%H:%M} No. ${serial}",
     "2",
     {.next = 1, .step = 5},
     nullptr,
     kEpoch,
     {{"20261214001", "2026-12-14 09:05 No. 1"}, {"20261214006", "2026-12-14 09:05 No. 6"}}},
    {"MergedAndDated",
     "${date:%d.%m.%Y}/${serial}",
     "${seat} ${serial:2}",
     "1",
     {.next = 0, .step = -1},
     "seat\nA1\nB2\nC3\n",
     kEpoch,
     {{"14.12.2026/0", "A1 00"}, {"14.12.2026/-1", "B2 -01"}, {"14.12.2026/-2", "C3 -02"}}},
};

void PrintTo(const SerialCodeCase& c, std::ostream* os)
{
    *os << c.name;
}

model::TicketLayout layoutOf(const SerialCodeCase& c)
{
    model::TicketLayout layout;
    layout.copies = c.copies;
    layout.serial = c.serial;
    layout.rows[0] = generator::testing::field(100, 100, "code128", "10", "2", "0", c.code128);
    layout.rows[1] = generator::testing::field(100, 700, "QR4", "1", "4", "0", c.qr);
    if (c.moment != 0) {
        generator::JobMoment moment;
        gmtime_r(&c.moment, &moment.time);
        generator::stampJobMoment(layout, moment);
    }
    return layout;
}

// The whole job: one pass, or a merge's passes one after the other, made both by the
// generation pass and by the merge's pattern, which must agree.
std::string jobOf(const SerialCodeCase& c)
{
    const model::TicketLayout layout = layoutOf(c);
    if (c.data == nullptr)
        return testing::jobOf(layout);
    std::istringstream data(c.data);
    csv::CsvReader reader(data, {});
    merge::MergeOptions options;
    options.copies.copies = std::stoll(c.copies);
    merge::MergeRun run(layout, reader, options);
    std::string job;
    std::string patterned;
    while (run.next()) {
        EXPECT_TRUE(run.problems().empty()) << run.problems()[0].what();
        job += generator::runGenerationPass(run.layout(), nullptr, {run.firstCopy()})
                   .print_info.flatten();
        run.writeJob(merge::JobPattern::Output::PrintJob,
                     [&](std::string_view bytes) { patterned.append(bytes); });
    }
    EXPECT_EQ(patterned, job);
    return job;
}

class SerialCodes : public ::testing::TestWithParam<SerialCodeCase>
{};

TEST_P(SerialCodes, TheJobAndThePrintedCodesCarryEachTicketsNumber)
{
    const SerialCodeCase& c = GetParam();
    const std::string job = jobOf(c);

    // The job's bytes: each ticket's code lines carry its texts, the code 128's between its
    // "^"s, the QR code's between its braces.
    std::vector<std::string> tickets;
    for (std::size_t from = 0, end; (end = job.find("<p>", from)) != std::string::npos;
         from = end + 3)
        tickets.push_back(job.substr(from, end + 3 - from));
    ASSERT_EQ(tickets.size(), c.tickets.size()) << job;
    // Rows 3 to 18 are empty F2 rows: the first sets its size and font.
    std::string emptyRows = "<RC0,0><HW1,1><F2><SD1>";
    for (int x = 3; x < model::kGeneratedRowCount; ++x)
        emptyRows += "<RC0,0><SD1>";
    for (std::size_t k = 0; k < tickets.size(); ++k) {
        const auto& [code128, qr] = c.tickets[k];
        EXPECT_EQ(tickets[k], "<RC100,100><X2><oP10>^" + code128 + "^<RC100,700><X4><QR4>{" + qr +
                                  "}" + emptyRows + "<p>")
            << "ticket " << k;
    }

    const std::vector<RenderedTicket> printed = printJob(job);
    ASSERT_EQ(printed.size(), c.tickets.size());
    for (std::size_t k = 0; k < printed.size(); ++k) {
        const auto& [code128, qr] = c.tickets[k];
        EXPECT_TRUE(printed[k].warnings.empty()) << "ticket " << k;
        EXPECT_EQ(decodeCodes(printed[k].image, QRect(0, 0, 600, 660)),
                  (std::vector<DecodedCode>{{"Code128", code128}}))
            << "ticket " << k;
        EXPECT_EQ(decodeCodes(printed[k].image, QRect(600, 0, 618, 660)),
                  (std::vector<DecodedCode>{{"QRCode", qr}}))
            << "ticket " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Placeholders, SerialCodes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ombrel::simulator
