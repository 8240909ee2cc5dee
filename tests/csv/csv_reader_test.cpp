#include "csv/csv_reader.h"
#include "merge/data_error.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ombrel;
using Rows = std::vector<std::vector<std::string>>;

struct Read
{
    std::vector<std::string> columns;
    Rows records;
    std::vector<std::int64_t> lines;
};

Read readAll(const std::string& bytes)
{
    std::istringstream in(bytes);
    csv::CsvReader reader(in);
    Read read{reader.columns(), {}, {}};
    merge::Record record;
    while (reader.next(record)) {
        read.records.push_back(record.values);
        read.lines.push_back(record.line);
    }
    return read;
}

TEST(CsvReader, ReadsWhatSpreadsheetsWrite)
{
    const struct
    {
        const char* name;
        std::string bytes;
        Rows records;
        std::vector<std::int64_t> lines;
    } cases[] = {
        {"plain LF lines", "a,b\n1,2\n3,4\n", {{"1", "2"}, {"3", "4"}}, {2, 3}},
        {"CR LF lines and a byte-order mark",
         "\xEF\xBB\xBF"
         "a,b\r\n1,2\r\n",
         {{"1", "2"}},
         {2}},
        {"old CR-only lines", "a,b\r1,2\r3,4", {{"1", "2"}, {"3", "4"}}, {2, 3}},
        {"no line end after the last record", "a,b\n1,2", {{"1", "2"}}, {2}},
        {"quoted commas and doubled quotes",
         "a,b\n\"x, y\",\"say \"\"hi\"\"\"\n",
         {{"x, y", "say \"hi\""}},
         {2}},
        {"a quoted line break of either kind",
         "a,b\r\n\"two\r\nlines\",\"and\nthis\"\r\nnext,row\r\n",
         {{"two\r\nlines", "and\nthis"}, {"next", "row"}},
         {2, 5}},
        {"blanks are kept, empty fields too", "a,b,c\n  x , ,\n", {{"  x ", " ", ""}}, {2}},
        {"empty lines are no records", "a\n\n1\r\n\r\n\n2\n\n", {{"1"}, {"2"}}, {3, 6}},
        {"UTF-8 text", "name\nZoë Ångström 🎫\n", {{"Zoë Ångström 🎫"}}, {2}},
        {"a header alone", "a,b\n", {}, {}},
    };
    for (const auto& c : cases) {
        const Read read = readAll(c.bytes);
        EXPECT_EQ(read.records, c.records) << c.name;
        EXPECT_EQ(read.lines, c.lines) << c.name;
    }
    EXPECT_EQ(readAll("\xEF\xBB\xBFname,seat\n").columns,
              (std::vector<std::string>{"name", "seat"}));
}

TEST(CsvReader, AnythingElseIsAnErrorWithItsLine)
{
    const struct
    {
        const char* name;
        std::string bytes;
        std::int64_t line;
        const char* says;
    } cases[] = {
        {"a quote inside an unquoted field", "a,b\n1,2\nx\"y,3\n", 3, "quote"},
        {"text after a closing quote", "a,b\n\"x\"y,3\n", 2, "quote"},
        {"a quoted field that never closes", "a,b\n1,2\n\"open,3\n4,5\n", 3, "never closed"},
        {"fewer fields than the first line", "a,b,c\n1,2,3\n1,2\n", 3, "2 fields"},
        {"more fields than the first line", "a\r\n1\r\n\"1,2\",3\r\n", 3, "2 fields"},
        {"a record of several lines counts from its first", "a,b\n\"1\n2\n3\"\n", 2, "1 field"},
        {"a byte that begins no character", "a\nZo\xEB\n", 2, "0xEB"},
        {"half a character", "a\nx\xE2\x82\n", 2, "UTF-8"},
        {"an encoded surrogate", "a\n\xED\xA0\x80\n", 2, "UTF-8"},
        {"a repeated column", "a,b,a\n", 1, "twice"},
        {"nothing at all", "", 1, "empty"},
        {"only empty lines", "\r\n\n", 1, "empty"},
    };
    for (const auto& c : cases) {
        try {
            readAll(c.bytes);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const merge::DataError& error) {
            EXPECT_EQ(error.line(), c.line) << c.name;
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

// Large tables are read in blocks; a line end on a block's edge, a CR LF split between two
// blocks included, reads as any other.
TEST(CsvReader, LinesAcrossReadBlocksReadTheSame)
{
    std::string bytes = "name,n\r\n";
    Rows expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string name = "guest " + std::to_string(i) + std::string(i % 7, 'x');
        bytes += "\"" + name + "\"," + std::to_string(i) + "\r\n";
        expected.push_back({name, std::to_string(i)});
    }
    const Read read = readAll(bytes);
    EXPECT_EQ(read.records, expected);
    EXPECT_EQ(read.lines.back(), 20001);
}

} // namespace
