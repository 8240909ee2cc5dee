/*
 * Writes and reads the numbering records that follow a layout file's records. numberingRecords
 * emits them only when usesNumbering says the layout numbers, with the marker first.
 * readNumberingRecords walks the bytes after the layout records and gives up unless the first
 * record is the marker; it hands each NAME=VALUE pair to readRecord, which changes only the layout
 * fields it recognises. withNumberingRecords keeps the file's bytes up to layoutRecordsEnd and
 * appends freshly written records in place of whatever followed.
 */
#include "layout_numbering.h"

#include "layout_file_content.h"
#include "layout_file_reader.h"

#include "model/numeric_value.h"
#include "model/system_placeholder.h"

#include <charconv>
#include <optional>

namespace ombrel::files {

namespace {

constexpr std::string_view kMarker = "numbering=1";
constexpr std::string_view kSerialNext = "serial-next";
constexpr std::string_view kSerialStep = "serial-step";
constexpr std::string_view kCopies = "copies";
constexpr std::string_view kIncrement = "inc.";

// Any record-end byte inside the value is dropped, so a value cannot split into two records; names
// are constants and are written as they are.
void appendRecord(std::string& out, std::string_view name, std::string_view value)
{
    out.append(name).push_back('=');
    for (char c : value) {
        if (c != kRecordEnd)
            out.push_back(c);
    }
    out.push_back(kRecordEnd);
}

// Refuses empty text, text from_chars cannot parse, trailing characters and out-of-range values:
// "12" gives 12, while "12a" and "" give nullopt. A leading '+' is refused by from_chars and a '-'
// is accepted.
std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

void readRecord(std::string_view name, std::string_view value, model::TicketLayout& layout)
{
    // A serial value that is not a whole number leaves the field as it was.
    if (name == kSerialNext) {
        if (const auto number = wholeNumber(value))
            layout.serial.next = *number;
    } else if (name == kSerialStep) {
        if (const auto number = wholeNumber(value))
            layout.serial.step = *number;
    } else if (name == kCopies) {
        layout.copies = std::string(value);
    } else if (name.starts_with(kIncrement)) {
        // "inc.5" gives the text "5", which is row 5 and rows[4]; "inc.0", "inc.x" and rows above
        // kFieldRowCount are ignored.
        const auto row = wholeNumber(name.substr(kIncrement.size()));
        if (row && *row >= 1 && *row <= model::kFieldRowCount)
            layout.rows[static_cast<std::size_t>(*row - 1)].inc = std::string(value);
    }
}

} // namespace

bool usesNumbering(const model::TicketLayout& layout)
{
    // A serial whose isInitial is false counts on its own; otherwise a row counts when its
    // increment reads as nonzero or its text holds the serial placeholder.
    if (!layout.serial.isInitial())
        return true;
    for (const model::FieldRow& row : layout.rows) {
        if (model::numericValue(row.inc) != 0 || model::holdsSerial(row.msg))
            return true;
    }
    return false;
}

std::string numberingRecords(const model::TicketLayout& layout)
{
    std::string out;
    if (!usesNumbering(layout))
        return out;
    // The marker goes first and bare, with no '=', so a reader can tell numbering records from
    // anything else after the layout records.
    out.append(kMarker).push_back(kRecordEnd);
    appendRecord(out, kSerialNext, std::to_string(layout.serial.next));
    appendRecord(out, kSerialStep, std::to_string(layout.serial.step));
    appendRecord(out, kCopies, layout.copies);
    // Rows are written counted from 1, so rows[0] becomes inc.1; rows with an empty increment are
    // skipped, and a reader leaves those rows' inc as they were.
    for (int x = 0; x < model::kFieldRowCount; ++x) {
        const std::string& inc = layout.rows[static_cast<std::size_t>(x)].inc;
        if (!inc.empty())
            appendRecord(out, std::string(kIncrement) + std::to_string(x + 1), inc);
    }
    return out;
}

void readNumberingRecords(std::string_view bytes, model::TicketLayout& layout)
{
    bool marked = false;
    for (std::size_t at = 0; at < bytes.size();) {
        // A last record without a record end still counts and runs to the end of bytes.
        std::size_t end = bytes.find(kRecordEnd, at);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view record = bytes.substr(at, end - at);
        // After the last record this may step past bytes.size(), which ends the loop.
        at = end + 1;
        // Only the very first record may be the marker; if it is anything else, the whole tail is
        // ignored and the layout is left untouched.
        if (!marked) {
            if (record != kMarker)
                return;
            marked = true;
            continue;
        }
        // Splits at the first '=', so a value may itself hold '='; a record with no '=' is
        // skipped.
        const std::size_t equals = record.find('=');
        if (equals != std::string_view::npos)
            readRecord(record.substr(0, equals), record.substr(equals + 1), layout);
    }
}

std::string withNumberingRecords(std::string_view file, const model::TicketLayout& layout)
{
    std::string out(file.substr(0, layoutRecordsEnd(file)));
    out.append(numberingRecords(layout));
    return out;
}

} // namespace ombrel::files
