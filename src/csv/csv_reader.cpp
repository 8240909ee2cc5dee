#include "csv_reader.h"

#include <csv.h>

#include <algorithm>
#include <cstdio>

namespace ombrel::csv {

namespace {

constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Blanks are part of a field, as a spreadsheet wrote it: libcsv would trim them.
int noBlanks(unsigned char)
{
    return 0;
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Where the first byte that begins no valid UTF-8 character is, if any.
std::optional<std::size_t> firstNonUtf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char lead = bytes[at];
        std::size_t length = 1;
        char32_t code = lead;
        char32_t least = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            return at;
        }
        if (at + length > text.size())
            return at;
        for (std::size_t i = 1; i < length; ++i) {
            if ((bytes[at + i] & 0xC0) != 0x80)
                return at;
            code = (code << 6) | (bytes[at + i] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return at;
        at += length;
    }
    return std::nullopt;
}

std::string hexByte(unsigned char byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::string fieldCount(std::size_t count)
{
    return count == 1 ? "1 field" : std::to_string(count) + " fields";
}

} // namespace

CsvReader::CsvReader(std::istream& in) : in_(in), parser_(std::make_unique<csv_parser>())
{
    csv_init(parser_.get(), CSV_STRICT | CSV_STRICT_FINI);
    csv_set_space_func(parser_.get(), noBlanks);

    merge::Record header;
    if (!next(header))
        throw merge::DataError(1, "the data is empty; its first line must name the columns");
    columns_ = std::move(header.values);
    header_line_ = header.line;
    for (auto name = columns_.begin(); name != columns_.end(); ++name) {
        if (std::find(columns_.begin(), name, *name) != name)
            throw merge::DataError(header_line_, "the column name \"" + *name + "\" appears twice");
    }
}

CsvReader::~CsvReader()
{
    csv_free(parser_.get());
}

bool CsvReader::next(merge::Record& record)
{
    if (ready_.empty() && !fill())
        return false;
    record = std::move(ready_.front());
    ready_.pop_front();
    return true;
}

bool CsvReader::fill()
{
    while (ready_.empty()) {
        if (const std::optional<std::string_view> line = nextLine()) {
            feed(*line);
        } else if (!finished_) {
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
        // Read more, keeping only the line begun so far.
        scanned = at - buffer_start_;
        buffer_.erase(0, buffer_start_);
        buffer_start_ = 0;
        const std::size_t kept = buffer_.size();
        buffer_.resize(kept + kReadSize);
        in_.read(buffer_.data() + kept, static_cast<std::streamsize>(kReadSize));
        buffer_.resize(kept + static_cast<std::size_t>(in_.gcount()));
        if (in_.bad())
            throw merge::DataError(line_ + 1, "the data could not be read");
        if (!in_)
            input_ended_ = true;
    }
}

void CsvReader::feed(std::string_view line)
{
    if (line_ == 0 && line.starts_with(kByteOrderMark))
        line.remove_prefix(kByteOrderMark.size());
    ++line_;
    if (const std::optional<std::size_t> at = firstNonUtf8(line))
        throw merge::DataError(line_, "it is not UTF-8 text: the byte " +
                                          hexByte(static_cast<unsigned char>(line[*at])) +
                                          " at byte " + std::to_string(*at + 1) +
                                          " of the line begins no character; save the table as "
                                          "CSV in UTF-8");
    if (!in_record_) {
        if (std::all_of(line.begin(), line.end(), isLineEnd))
            return;
        in_record_ = true;
        record_line_ = line_;
    }
    const std::size_t taken =
        csv_parse(parser_.get(), line.data(), line.size(), onField, onRecordEnd, this);
    if (error_)
        throw *error_;
    if (taken < line.size()) {
        if (csv_error(parser_.get()) == CSV_EPARSE)
            throw merge::DataError(
                line_, "a quote in the wrong place: a field that holds a quote must be quoted "
                       "whole, with its quotes doubled (\"say \"\"hello\"\"\")");
        throw merge::DataError(line_, csv_strerror(csv_error(parser_.get())));
    }
}

void CsvReader::finish()
{
    finished_ = true;
    if (csv_fini(parser_.get(), onField, onRecordEnd, this) != 0)
        throw merge::DataError(record_line_,
                               "a quoted field that begins on this line is never closed: its "
                               "closing quote is missing");
    if (error_)
        throw *error_;
}

void CsvReader::onField(void* data, std::size_t size, void* self)
{
    auto* reader = static_cast<CsvReader*>(self);
    reader->values_.emplace_back(data != nullptr ? static_cast<const char*>(data) : "",
                                 data != nullptr ? size : 0);
}

// Called by libcsv, which is C: nothing may be thrown through it.
void CsvReader::onRecordEnd(int, void* self)
{
    auto* reader = static_cast<CsvReader*>(self);
    reader->in_record_ = false;
    std::vector<std::string> values = std::move(reader->values_);
    reader->values_.clear();
    if (reader->header_line_ != 0 && values.size() != reader->columns_.size() && !reader->error_) {
        reader->error_.emplace(reader->record_line_,
                               "it has " + fieldCount(values.size()) + ", but the first line (" +
                                   std::to_string(reader->header_line_) + ") names " +
                                   fieldCount(reader->columns_.size()));
        return;
    }
    reader->ready_.push_back({std::move(values), reader->record_line_});
}

} // namespace ombrel::csv
