#pragma once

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

// The records of a CSV file as spreadsheets write it, read as they are needed: fields
// separated by commas, quoted fields holding commas, doubled quotes and line breaks, lines
// ended by CR LF, LF or CR, a byte-order mark at the start. The first line names the
// columns. The parsing is libcsv's, in its strict mode.
//
// What is not read as it stands is an error (merge::DataError) with the number of its line:
// a quote in the wrong place, a quoted field that is never closed, a line with more or
// fewer fields than the first, a repeated column name, a line that is not UTF-8 text.
// Lines with nothing on them are no records. Fields are taken as they stand, blanks around
// them included.
class CsvReader : public merge::RecordSource
{
public:
    // Reads the first line, so that the columns are known; throws merge::DataError when it
    // cannot be read.
    explicit CsvReader(std::istream& in);
    ~CsvReader() override;
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    const std::vector<std::string>& columns() const override { return columns_; }
    bool next(merge::Record& record) override;

private:
    // The next line of the input with its line end, or none at the end of the input.
    std::optional<std::string_view> nextLine();
    void feed(std::string_view line);
    void finish();
    // Reads on until a record is complete or the input ends; false at its end.
    bool fill();

    static void onField(void* data, std::size_t size, void* self);
    static void onRecordEnd(int end, void* self);

    std::istream& in_;
    std::unique_ptr<csv_parser> parser_;

    std::string buffer_; // input read but not yet cut into lines, from buffer_start_
    std::size_t buffer_start_ = 0;
    bool input_ended_ = false;
    bool finished_ = false;
    std::int64_t line_ = 0; // the number of the last line fed

    bool in_record_ = false; // a record has begun and has not ended yet
    std::int64_t record_line_ = 0;
    std::vector<std::string> values_;
    std::deque<merge::Record> ready_;
    std::optional<merge::DataError> error_; // found inside a libcsv callback

    std::vector<std::string> columns_;
    std::int64_t header_line_ = 0;
};

} // namespace ombrel::csv
