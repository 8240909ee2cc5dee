/*
 * Reads CSV records from a stream through libcsv, a line of decoded text at a time, and hands out
 * each record as values with the line where it began, or as a DataError. The constructor reads the
 * first record to fix the column names. next() takes entries from the ready_ queue, and fill()
 * refills that queue by cutting buffer_ into lines with nextLine() and passing them to feed(),
 * then calling finish() at the end of input. libcsv calls onField and onRecordEnd back: fields
 * gather in values_, and each finished record is queued. stopAt() ends the reading for good, while
 * dropRecord() skips one bad record and restarts the parser.
 */
#include "csv_reader.h"

#include "merge/shown_text.h"
#include "model/unicode_text.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <unordered_set>

namespace ombrel::csv {

namespace {

// The number of bytes each readMore call takes from the stream; a longer line is gathered over
// several reads.
constexpr std::size_t kReadSize = 64 * 1024;

// Blanks are part of a field, as a spreadsheet wrote it: libcsv would trim them.
int noBlanks(unsigned char)
{
    return 0;
}

bool isLineEnd(char c)
{
    // CR and LF both end a line, so files with LF, CR LF or lone CR endings all split into lines;
    // nextLine takes CR LF as one ending.
    return c == '\n' || c == '\r';
}

// Where the first byte that begins no valid UTF-8 character is, if any.
std::optional<std::size_t> firstNonUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        // A byte below 0x80 is always a whole character, so the decoder is called only where a
        // byte of 0x80 or more starts.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const model::Utf8Character character = model::decodeUtf8At(text, at);
        if (character.code_point == model::Utf8Character::kInvalid)
            return at;
        at += character.length;
    }
    return std::nullopt;
}

// The one of comma, semicolon and tab that the line holds most often outside quotes; a
// comma when it holds none, or as many of another.
char delimiterOf(std::string_view line)
{
    constexpr std::array<char, 3> kCandidates{',', ';', '\t'};
    std::array<std::size_t, 3> counts{};
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        // Counting pauses between quotes, and a doubled quote toggles twice, which leaves the
        // state as it was.
        for (std::size_t i = 0; !quoted && i < kCandidates.size(); ++i)
            counts[i] += c == kCandidates[i] ? 1 : 0;
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    // max_element returns the first of equal counts, so a tie goes to the earlier candidate: the
    // line a;b,"c;d" counts one semicolon and one comma, and gives a comma.
    return *most == 0 ? ',' : kCandidates[static_cast<std::size_t>(most - counts.begin())];
}

std::string hexByte(unsigned char byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::string boundText()
{
    return std::to_string(kMaxRecordBytes / (1024 * 1024)) + " MiB";
}

std::string overlongLine()
{
    return "the line is longer than " + boundText() +
           ", the most a line of the data may hold; is it a CSV file?";
}

std::string overlongRecord()
{
    return "the record that begins on this line is longer than " + boundText() +
           ", the most a record of the data may hold; a quote that opens a field may never "
           "be closed";
}

std::string fieldCount(std::size_t count)
{
    return count == 1 ? "1 field" : std::to_string(count) + " fields";
}

} // namespace

void CsvReader::ParserDelete::operator()(csv_parser* parser) const
{
    // csv_free releases the buffers the parser holds; the struct itself was made with new in
    // startParser, so it is deleted here.
    csv_free(parser);
    delete parser;
}

CsvReader::CsvReader(std::istream& in, const CsvDialect& dialect)
    : in_(in), dialect_(dialect), decoder_(dialect.encoding)
{
    // A given delimiter is fixed from the start; otherwise feed() picks one from the first line
    // that is not blank.
    if (dialect.delimiter) {
        delimiter_ = *dialect.delimiter;
        delimiter_known_ = true;
    }
    startParser();

    if (!fill())
        throw merge::DataError(1, dialect.header
                                      ? "the data is empty; its first line must name the columns"
                                      : "the data is empty");
    Entry& first = ready_.front();
    // When the first entry is an error (bad quoting, bytes that are not UTF-8, an overlong line),
    // it is thrown, because no columns can be known.
    if (first.error)
        throw *first.error;
    header_line_ = first.record.line;
    // Without a header, the first record stays in ready_, so next() returns it as data; for the
    // record "a,b,c" the columns are "1", "2" and "3".
    if (!dialect.header) {
        for (std::size_t i = 1; i <= first.record.values.size(); ++i)
            columns_.push_back(std::to_string(i));
        columns_known_ = true;
        return;
    }
    columns_ = std::move(first.record.values);
    ready_.pop_front();
    columns_known_ = true;
    // One look at each name, so that a header of a million columns is checked at once.
    std::unordered_set<std::string_view> seen;
    seen.reserve(columns_.size());
    for (const std::string& name : columns_) {
        // insert fails on the second copy of a name, so the header "id,name,id" is refused at its
        // second "id".
        if (!seen.insert(name).second)
            throw merge::DataError(header_line_, "the column name \"" + merge::shownText(name) +
                                                     "\" appears twice");
    }
}

CsvReader::~CsvReader() = default;

void CsvReader::startParser()
{
    auto parser = std::make_unique<csv_parser>();
    // CSV_STRICT makes a stray quote in an unquoted field a parse error, and CSV_STRICT_FINI makes
    // csv_fini fail when a quote is left open; feed and finish turn these into messages.
    if (csv_init(parser.get(), CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw std::bad_alloc();
    parser_.reset(parser.release());
    csv_set_space_func(parser_.get(), noBlanks);
    // startParser runs again after each dropped record, so the chosen delimiter and blank handling
    // are set on every new parser.
    csv_set_delim(parser_.get(), static_cast<unsigned char>(delimiter_));
}

bool CsvReader::next(merge::Record& record)
{
    if (ready_.empty() && !fill())
        return false;
    Entry entry = std::move(ready_.front());
    ready_.pop_front();
    // Errors are thrown only when they are reached, so every record before a bad one is returned
    // first; after a record error, the next call moves on to the record that follows.
    if (entry.error)
        throw *entry.error;
    record = std::move(entry.record);
    return true;
}

bool CsvReader::fill()
{
    // The loop goes on because one line may add no entry, as with a blank line or a line in the
    // middle of a quoted field that spans lines.
    while (ready_.empty()) {
        if (stopped_)
            return false;
        if (const std::optional<std::string_view> line = nextLine()) {
            feed(*line);
        } else if (overlong_line_) {
            stopAt(merge::DataError(line_ + 1, overlongLine()));
        } else if (!finished_) {
            // finish pushes out a last record that had no line end, and finished_ makes the next
            // pass return false.
            finish();
        } else {
            return false;
        }
    }
    return true;
}

std::optional<std::string_view> CsvReader::nextLine()
{
    for (std::size_t scanned = buffer_start_;;) {
        const auto end = std::find_if(buffer_.begin() + static_cast<std::ptrdiff_t>(scanned),
                                      buffer_.end(), isLineEnd);
        auto at = static_cast<std::size_t>(end - buffer_.begin());
        // A CR at the end of what was read may be the first half of CR LF.
        const bool undecided = at + 1 == buffer_.size() && buffer_[at] == '\r' && !input_ended_;
        if (at < buffer_.size() && !undecided) {
            // The line that is returned keeps both bytes of a CR LF, and the next line starts
            // after the LF.
            if (buffer_[at] == '\r' && at + 1 < buffer_.size() && buffer_[at + 1] == '\n')
                ++at;
            const std::string_view line =
                std::string_view(buffer_).substr(buffer_start_, at + 1 - buffer_start_);
            buffer_start_ = at + 1;
            return line;
        }
        if (input_ended_) {
            if (buffer_start_ == buffer_.size())
                return std::nullopt;
            const std::string_view rest = std::string_view(buffer_).substr(buffer_start_);
            buffer_start_ = buffer_.size();
            return rest;
        }
        // A line with no end yet is given up once more than kMaxRecordBytes of it is held, instead
        // of being read in full.
        if (buffer_.size() - buffer_start_ > kMaxRecordBytes) {
            overlong_line_ = true;
            return std::nullopt;
        }
        // Read more, keeping only the line begun so far.
        scanned = at - buffer_start_;
        // scanned holds the offset already searched, counted from the new start, so the search
        // resumes there; a CR still waiting for its pair is scanned again together with the byte
        // after it.
        buffer_.erase(0, buffer_start_);
        buffer_start_ = 0;
        readMore();
    }
}

void CsvReader::readMore()
{
    std::string bytes(kReadSize, '\0');
    in_.read(bytes.data(), static_cast<std::streamsize>(kReadSize));
    bytes.resize(static_cast<std::size_t>(in_.gcount()));
    // bad() marks a failure of the stream; a short read at end of file sets only eof and fail, and
    // that ends the input below.
    if (in_.bad())
        throw merge::DataError(line_ + 1, "the data could not be read");
    decoder_.decode(bytes, buffer_);
    if (!in_) {
        input_ended_ = true;
        // The decoder is told once, after its last decode, that the input has ended.
        decoder_.finish(buffer_);
    }
}

void CsvReader::feed(std::string_view line)
{
    ++line_;
    // One line over the limit stops the whole read at that line's number.
    if (line.size() > kMaxRecordBytes) {
        stopAt(merge::DataError(line_, overlongLine()));
        return;
    }
    if (!in_record_) {
        // Blank lines between records are skipped; inside a quoted field, they still reach libcsv
        // as part of the field.
        if (std::all_of(line.begin(), line.end(), isLineEnd))
            return;
        in_record_ = true;
        record_line_ = line_;
        record_bytes_ = 0;
    }
    // record_bytes_ adds up the lines of one record, so a quoted field that is never closed is
    // caught once the lines after it pass the limit, and it is reported at the line where the
    // record began.
    record_bytes_ += line.size();
    if (record_bytes_ > kMaxRecordBytes) {
        stopAt(merge::DataError(record_line_, overlongRecord()));
        return;
    }
    if (!delimiter_known_) {
        // The first line that is not blank decides the delimiter, which is set on the parser
        // before that line is parsed.
        delimiter_ = delimiterOf(line);
        delimiter_known_ = true;
        csv_set_delim(parser_.get(), static_cast<unsigned char>(delimiter_));
    }
    // Only the first byte of a record that is not UTF-8 is kept, and the record is still parsed so
    // that it ends where it should; the byte at position 2 is reported as byte 3, since the count
    // starts at 1.
    if (const std::optional<std::size_t> at = firstNonUtf8(line); at && !record_error_)
        record_error_.emplace(line_, "it is not UTF-8 text: the byte " +
                                         hexByte(static_cast<unsigned char>(line[*at])) +
                                         " at byte " + std::to_string(*at + 1) +
                                         " of the line begins no character; save the table "
                                         "as CSV in UTF-8, or name the encoding it has");
    const std::size_t taken =
        csv_parse(parser_.get(), line.data(), line.size(), onField, onRecordEnd, this);
    // csv_parse takes fewer bytes than it was given only on an error, and the rest of the line
    // goes with the dropped record.
    if (taken < line.size()) {
        if (csv_error(parser_.get()) == CSV_EPARSE)
            dropRecord(merge::DataError(
                line_, "a quote in the wrong place: a field that holds a quote must be quoted "
                       "whole, with its quotes doubled (\"say \"\"hello\"\"\")"));
        else
            dropRecord(merge::DataError(line_, csv_strerror(csv_error(parser_.get()))));
    }
}

void CsvReader::dropRecord(merge::DataError error)
{
    // A UTF-8 error found earlier in the record takes the place of the parse error.
    ready_.push_back({{}, record_error_ ? *record_error_ : std::move(error)});
    record_error_.reset();
    values_.clear();
    in_record_ = false;
    // A new parser discards libcsv's half-built record, so the next line starts a new record.
    startParser();
}

void CsvReader::stopAt(merge::DataError error)
{
    ready_.push_back({{}, std::move(error)});
    // After stopAt, no more lines are read, and this error is the last entry next() returns.
    stopped_ = true;
    // Assigning new objects instead of calling clear() gives up the memory a huge line or record
    // took.
    buffer_ = std::string();
    buffer_start_ = 0;
    values_ = std::vector<std::string>();
    record_error_.reset();
    startParser(); // frees what libcsv holds of the record begun
}

void CsvReader::finish()
{
    finished_ = true;
    // csv_fini ends, through onRecordEnd, a record that has no final line end, and it fails when a
    // quote is still open.
    if (csv_fini(parser_.get(), onField, onRecordEnd, this) != 0)
        dropRecord(merge::DataError(record_line_,
                                    "a quoted field that begins on this line is never closed: "
                                    "its closing quote is missing"));
}

void CsvReader::onField(void* data, std::size_t size, void* self)
{
    auto* reader = static_cast<CsvReader*>(self);
    // An empty field may come with a null pointer; it becomes an empty string.
    reader->values_.emplace_back(data != nullptr ? static_cast<const char*>(data) : "",
                                 data != nullptr ? size : 0);
}

// Called by libcsv, which is C: nothing may be thrown through it.
void CsvReader::onRecordEnd(int, void* self)
{
    auto* reader = static_cast<CsvReader*>(self);
    reader->in_record_ = false;
    Entry entry{{std::move(reader->values_), reader->record_line_}, {}};
    // values_ is cleared after the move because a moved-from vector is in an unspecified state;
    // reserving the column count avoids regrowth for the next record.
    reader->values_.clear();
    reader->values_.reserve(reader->columns_.size());
    std::vector<std::string>& values = entry.record.values;
    const std::size_t columns = reader->columns_.size();
    if (reader->record_error_) {
        entry.error = std::move(reader->record_error_);
        reader->record_error_.reset();
    } else if (reader->columns_known_ && values.size() > columns) {
        entry.error.emplace(
            reader->record_line_,
            "it has " + fieldCount(values.size()) + ", but " +
                (reader->dialect_.header ? "the first line (" : "the first record (line ") +
                std::to_string(reader->header_line_) + ") " +
                (reader->dialect_.header ? "names " : "has ") + fieldCount(columns));
    } else if (reader->columns_known_) {
        values.resize(columns);
    }
    reader->ready_.push_back(std::move(entry));
}

} // namespace ombrel::csv
