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
        {"short lines take empty values for the missing fields",
         "a,b,c\n1\n1,2\n\"x\ny\",2\n",
         {{"1", "", ""}, {"1", "2", ""}, {"x\ny", "2", ""}},
         {2, 3, 4}},
        {"semicolons found from the first line", "a;b\n\"1;2\";3,5\n", {{"1;2", "3,5"}}, {2}},
        {"tabs found from the first line", "a\tb\n1,5\t2\n", {{"1,5", "2"}}, {2}},
        {"a UTF-16 little-endian file with its mark",
         std::string("\xFF\xFE"
                     "a\0,\0b\0\n\0\xE9\0,\0"
                     "1\0\n\0",
                     18),
         {{"\xC3\xA9", "1"}},
         {2}},
        {"a UTF-16 big-endian file with its mark",
         std::string("\xFE\xFF\0a\0,\0b\0\n\xD8\x3C\xDF\xAB\0,\0"
                     "1\0\n",
                     20),
         {{"\xF0\x9F\x8E\xAB", "1"}},
         {2}},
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
        {"more fields than the first line", "a\r\n1\r\n\"1,2\",3\r\n", 3, "2 fields"},
        {"a record of several lines counts from its first", "a,b\n\"1\n2\n3\",4,5\n", 2,
         "3 fields"},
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

// An error spoils its record only: the reading goes on, so that one reading finds every
// error of a file, and the good records around them are read as they are.
TEST(CsvReader, ReadsOnAfterAnErrorSoThatEveryErrorIsFound)
{
    std::istringstream in(
        "a,b\n1,2\nx\"y,3\n4,5,6\n\"z\"q,7\nZo\xEB,8\n\"two\nlines\",9\n\"open,10\n");
    csv::CsvReader reader(in);
    std::vector<std::int64_t> records;
    std::vector<std::int64_t> errors;
    for (;;) {
        try {
            merge::Record record;
            if (!reader.next(record))
                break;
            records.push_back(record.line);
        } catch (const merge::DataError& error) {
            errors.push_back(error.line());
        }
    }
    EXPECT_EQ(records, (std::vector<std::int64_t>{2, 7}));
    EXPECT_EQ(errors, (std::vector<std::int64_t>{3, 4, 5, 6, 9}));
}

// The dialect given overrides what the first line suggests; without a header the columns
// are numbered and the first line is a record.
TEST(CsvReader, TheDialectGivenIsTheOneRead)
{
    {
        std::istringstream in("a;b,c\n1;2,3\n");
        csv::CsvDialect dialect;
        dialect.delimiter = ',';
        csv::CsvReader reader(in, dialect);
        EXPECT_EQ(reader.columns(), (std::vector<std::string>{"a;b", "c"}));
    }
    {
        std::istringstream in("Zo\xEB;\x80\n");
        csv::CsvDialect dialect;
        dialect.encoding = csv::Encoding::Windows1252;
        dialect.header = false;
        csv::CsvReader reader(in, dialect);
        EXPECT_EQ(reader.columns(), (std::vector<std::string>{"1", "2"}));
        merge::Record record;
        ASSERT_TRUE(reader.next(record));
        EXPECT_EQ(record.values, (std::vector<std::string>{"Zo\xC3\xAB", "\xE2\x82\xAC"}));
        EXPECT_EQ(record.line, 1);
    }
    {
        std::istringstream in("\x80\n");
        csv::CsvDialect dialect;
        dialect.encoding = csv::Encoding::Latin1;
        csv::CsvReader reader(in, dialect);
        EXPECT_EQ(reader.columns(), (std::vector<std::string>{"\xC2\x80"}));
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

namespace ombrel::csv {
namespace {

// What one reading to its end met: the lines of the records read and of the errors thrown.
struct Met
{
    std::vector<std::int64_t> records;
    std::vector<std::int64_t> errors;
    std::string last_error;
};

Met readToTheEnd(const std::string& bytes)
{
    std::istringstream in(bytes);
    Met met;
    try {
        CsvReader reader(in);
        for (;;) {
            try {
                merge::Record record;
                if (!reader.next(record))
                    break;
                met.records.push_back(record.line);
            } catch (const merge::DataError& error) {
                met.errors.push_back(error.line());
                met.last_error = error.what();
            }
        }
    } catch (const merge::DataError& error) {
        met.errors.push_back(error.line());
        met.last_error = error.what();
    }
    return met;
}

// A line or a record past the bound is an error with its line, and the last thing read: a
// file of one endless line is not held whole to find its end.
TEST(CsvReader, ALineOrARecordPastTheBoundEndsTheReading)
{
    const std::string past(kMaxRecordBytes + 1, 'x');
    std::string manyLines; // a quoted field that never closes, in short lines
    for (std::size_t i = 0; manyLines.size() <= kMaxRecordBytes; ++i)
        manyLines += std::string(999, 'y') + "\n";
    const struct
    {
        const char* name;
        std::string bytes;
        std::vector<std::int64_t> records;
        std::vector<std::int64_t> errors;
        const char* says;
    } cases[] = {
        {"a first line past the bound, ended", past + "\n", {}, {1}, "line is longer than 1 MiB"},
        {"a first line past the bound, not ended", past, {}, {1}, "line is longer"},
        {"a long line among records; nothing after it is read",
         "a\n1\n" + past + "\n2\n",
         {2},
         {3},
         "line is longer"},
        {"a long line in CR LF", "a\r\n1\r\n" + past + "\r\n", {2}, {3}, "line is longer"},
        {"a record of many short lines",
         "a\n1\n\"" + manyLines + "\"\n2\n",
         {2},
         {3},
         "record that begins on this line is longer"},
        {"a line just within the bound",
         "a\n" + std::string(kMaxRecordBytes - 1, 'z') + "\n",
         {2},
         {},
         ""},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const auto& c = cases[row];
        const Met met = readToTheEnd(c.bytes);
        EXPECT_EQ(met.records, c.records) << row << ": " << c.name;
        EXPECT_EQ(met.errors, c.errors) << row << ": " << c.name;
        EXPECT_NE(met.last_error.find(c.says), std::string::npos)
            << row << ": " << c.name << ": " << met.last_error;
    }
}

} // namespace
} // namespace ombrel::csv
