// What the render service reads from its clients before anything is printed: the parts of
// a multipart/form-data body and JSON records made CSV for the merge.

#include "layout_job.h"
#include "multipart_form.h"
#include "mutator.h"

#include <gtest/gtest.h>

namespace {

using namespace ombrel;
using printer_app::FormPart;

// Boundary XyZ, used by most cases and by the damaged-form loop.
const QByteArray kType = "multipart/form-data; boundary=XyZ";

struct FormCase
{
    const char* why;
    QByteArray content_type;
    QByteArray body;
    // Whether the body must be read; when false, parts stays empty and an error is required.
    bool read;
    std::vector<std::tuple<QString, QString, QByteArray>> parts; // name, file name, bytes
};

TEST(MultipartForm, PartsComeWithTheirNamesFileNamesAndBytes)
{
    // The CR LF before a delimiter belongs to the delimiter: "L\r\nA\r\n--XyZ" gives the bytes
    // L\r\nA, keeping the inner line break. "--XyZ" not preceded by a line break is ordinary data.
    // A preamble is skipped, and a missing closing delimiter refuses the whole body.
    const FormCase cases[] = {
        {"a layout and its data",
         kType,
         "--XyZ\r\nContent-Disposition: form-data; name=\"layout\"; filename=\"a.ombrel\"\r\n"
         "Content-Type: application/octet-stream\r\n\r\nL\r\nA\r\n--XyZ\r\n"
         "Content-Disposition: form-data; name=\"data\"; filename=\"s.csv\"\r\n\r\n"
         "seat\nA1\n\r\n--XyZ--\r\n",
         true,
         {{"layout", "a.ombrel", "L\r\nA"}, {"data", "s.csv", "seat\nA1\n"}}},
        {"an empty part and a quoted boundary",
         "multipart/form-data; boundary=\"XyZ\"",
         "--XyZ\r\nContent-Disposition: form-data; name=\"layout\"\r\n\r\n\r\n--XyZ--",
         true,
         {{"layout", "", ""}}},
        {"a part holding the boundary's text without its line break",
         kType,
         "--XyZ\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\nab--XyZcd\r\n--XyZ--",
         true,
         {{"data", "", "ab--XyZcd"}}},
        {"a preamble before the first boundary",
         kType,
         "ignored\r\n--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--XyZ--",
         true,
         {{"a", "", "1"}}},
        {"not a form", "application/octet-stream", "--XyZ--", false, {}},
        {"no boundary", "multipart/form-data", "--XyZ--", false, {}},
        {"no part", kType, "hello", false, {}},
        {"no closing boundary",
         kType,
         "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1",
         false,
         {}},
        {"a part without its blank line", kType, "--XyZ\r\nContent-Disposition: x", false, {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const FormCase& row = cases[i];
        QString error;
        const std::optional<std::vector<FormPart>> parts =
            printer_app::readMultipartForm(row.content_type, row.body, error);
        // Presence is checked first, so a wrong refusal prints the parser's error.
        ASSERT_EQ(parts.has_value(), row.read)
            << "case " << i << " (" << row.why << "): " << error.toStdString();
        if (!parts) {
            // Every refusal has to carry a reason.
            EXPECT_FALSE(error.isEmpty()) << "case " << i << " (" << row.why << ")";
            continue;
        }
        ASSERT_EQ(parts->size(), row.parts.size()) << "case " << i << " (" << row.why << ")";
        for (std::size_t p = 0; p < parts->size(); ++p) {
            EXPECT_EQ((*parts)[p].name, std::get<0>(row.parts[p]))
                << "case " << i << ", part " << p;
            EXPECT_EQ((*parts)[p].file_name, std::get<1>(row.parts[p]))
                << "case " << i << ", part " << p;
            EXPECT_EQ((*parts)[p].bytes, std::get<2>(row.parts[p]))
                << "case " << i << ", part " << p;
        }
    }
}

// Damaged forms, in a deterministic loop: every one is read or refused with a reason, and
// every part's bytes lie inside the body.
TEST(MultipartForm, DamagedFormsAreReadOrRefusedNeverMore)
{
    const std::string form =
        "--XyZ\r\nContent-Disposition: form-data; name=\"layout\"; filename=\"a.ombrel\"\r\n"
        "\r\nLAYOUT\r\n--XyZ\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\n"
        "seat\nA1\n\r\n--XyZ--\r\n";
    // The fixed seed makes the same 5000 damaged bodies on every run.
    testsupport::Mutator mutator(
        34,
        {testsupport::Mutator::flipByte(), testsupport::Mutator::cutShort(),
         testsupport::Mutator::loseStretch(12), testsupport::Mutator::repeatStretch(40),
         testsupport::Mutator::insertOneOf({"\r\n", "--XyZ", "--XyZ--", "\r\n\r\n", "\"", ";"})});
    for (int round = 0; round < 5000; ++round) {
        std::string bytes = form;
        // Each round applies at least one change, and the count is drawn from the mutator's own
        // sequence.
        for (std::size_t changes = 1 + mutator.below(4); changes > 0; --changes)
            mutator.mutate(bytes);
        const QByteArray body = QByteArray::fromStdString(bytes);
        QString error;
        const auto parts = printer_app::readMultipartForm(kType, body, error);
        if (!parts) {
            EXPECT_FALSE(error.isEmpty()) << "round " << round;
            continue;
        }
        qsizetype total = 0;
        for (const FormPart& part : *parts)
            total += part.bytes.size();
        // The parts together can hold no more bytes than the body; a part reaching past the body
        // would break this.
        EXPECT_LE(total, body.size()) << "round " << round;
    }
}

struct RecordsCase
{
    const char* why;
    QByteArray json;
    // std::nullopt means the JSON must be refused.
    std::optional<QByteArray> csv;
};

TEST(JsonRecords, BecomeCsvWithAColumnForEveryName)
{
    // Columns are every name found in any record, in sorted order; every field is quoted and every
    // row ends in CR LF. In the first case, record one has no vip and gets "", and the number 2
    // and true come out as text. Embedded quotes are doubled.
    const RecordsCase cases[] = {
        {"texts, numbers and truth values", R"([{"seat":"A1","n":2},{"seat":"B","vip":true}])",
         "\"n\",\"seat\",\"vip\"\r\n\"2\",\"A1\",\"\"\r\n\"\",\"B\",\"true\"\r\n"},
        {"quotes, commas and line breaks stay inside their field",
         R"([{"name":"O\"Neil, Pat\nJr"}])", "\"name\"\r\n\"O\"\"Neil, Pat\nJr\"\r\n"},
        {"no records: a header of no columns", "[]", "\r\n"},
        {"not JSON", "[{", std::nullopt},
        {"an object, not an array", R"({"seat":"A1"})", std::nullopt},
        {"a record that is no object", R"(["A1"])", std::nullopt},
        {"a value that is a list", R"([{"seat":["A",1]}])", std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        QString error;
        const std::optional<QByteArray> csv = printer_app::recordsAsCsv(cases[i].json, error);
        // Comparing the optionals checks both whether the JSON was refused and the exact CSV
        // bytes.
        EXPECT_EQ(csv, cases[i].csv) << "case " << i << " (" << cases[i].why << ")";
        if (!cases[i].csv) {
            // A refusal has to come with a reason.
            EXPECT_FALSE(error.isEmpty()) << "case " << i << " (" << cases[i].why << ")";
        }
    }
}

} // namespace
