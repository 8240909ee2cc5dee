#pragma once

#include "csv_dialect.h"
#include "input_decoder.h"

#include "merge/data_error.h"
#include "merge/record_source.h"

#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct csv_parser;

namespace ombrel::csv {

// The most bytes of text a line of the data, or a record of several lines, may hold. Past
// it the data is refused (a file of one endless line, a quote that is never closed), so that
// a reading holds at most about this much of the file, whatever the file.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{1024} * 1024;

// The records of a CSV file as spreadsheets write it, read as they are needed: fields
// separated by commas, semicolons or tabs (see CsvDialect), quoted fields holding the
// separator, doubled quotes and line breaks, lines ended by CR LF, LF or CR, a byte-order
// mark at the start, text in UTF-8, UTF-16, Latin-1 or Windows-1252. The first line names
// the columns, unless the dialect says the file has no such line. The parsing is libcsv's,
// in its strict mode.
//
// A line with fewer fields than there are columns takes empty values for the missing ones,
// as spreadsheets leave the empty cells at a line's end out. What is not read as it stands
// is an error (merge::DataError) with the number of its line: a quote in the wrong place, a
// quoted field that is never closed, a line with more fields than there are columns, a
// repeated column name, a line that is not UTF-8 text. next() throws it for the record it
// spoils and reads on from the next line at the following call, so that every error of a
// file can be found in one reading. Lines with nothing on them are no records. Fields are
// taken as they stand, blanks around them included. A line or a record longer than
// kMaxRecordBytes is an error too, and the last: the reading stops there.
class CsvReader : public merge::RecordSource
{
public:
    // Reads the first line, so that the columns are known; throws merge::DataError when it
    // cannot be read.
    explicit CsvReader(std::istream& in, const CsvDialect& dialect = {});
    ~CsvReader() override;
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    const std::vector<std::string>& columns() const override { return columns_; }
    bool next(merge::Record& record) override;

    // The separator in use, given or found from the first line.
    char delimiter() const { return delimiter_; }

private:
    // A record read, or the error that spoilt it.
    struct Entry
    {
        merge::Record record;
        std::optional<merge::DataError> error;
    };

    // Frees libcsv's buffers with the parser, also when the constructor throws.
    struct ParserDelete
    {
        void operator()(csv_parser* parser) const;
    };

    void startParser();
    // The next line of the input with its line end, or none at the end of the input.
    std::optional<std::string_view> nextLine();
    void readMore();
    void feed(std::string_view line);
    void finish();
    // Reads on until a record (or an error) is complete or the input ends; false at its end.
    bool fill();
    // Drops the record begun, after an error in it, and starts the parser anew.
    void dropRecord(merge::DataError error);
    // Ends the reading with the error: nothing after it is read.
    void stopAt(merge::DataError error);

    static void onField(void* data, std::size_t size, void* self);
    static void onRecordEnd(int end, void* self);

    std::istream& in_;
    CsvDialect dialect_;
    InputDecoder decoder_;
    std::unique_ptr<csv_parser, ParserDelete> parser_;
    char delimiter_ = ',';
    bool delimiter_known_ = false;

    std::string buffer_; // text read but not yet cut into lines, from buffer_start_
    std::size_t buffer_start_ = 0;
    bool input_ended_ = false;
    bool finished_ = false;
    bool overlong_line_ = false; // the line begun holds more than kMaxRecordBytes
    bool stopped_ = false;
    std::int64_t line_ = 0; // the number of the last line fed

    bool in_record_ = false; // a record has begun and has not ended yet
    std::int64_t record_line_ = 0;
    std::size_t record_bytes_ = 0;
    std::optional<merge::DataError> record_error_; // found in the record begun
    std::vector<std::string> values_;
    std::deque<Entry> ready_;

    bool columns_known_ = false;
    std::int64_t header_line_ = 0; // the line that named the columns, or the first record's
    std::vector<std::string> columns_;
};

} // namespace ombrel::csv
