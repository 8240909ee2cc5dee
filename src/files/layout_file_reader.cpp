/*
 * Parses layout file bytes with a RecordCursor, which the three public functions drive the same
 * way over the schema's members. Each member chooses how its record is cut. A position may begin
 * with a carriage-return byte. A graphic may span carriage returns when its download header
 * announces its length. Every other record ends at the next carriage return. readLayoutFile turns
 * the pieces into content, layoutRecordsEnd reports where the cursor stops, and layoutFileExtent
 * counts how far the bytes reach and finds the first position record that is not one character.
 */
#include "layout_file_reader.h"

#include "graphic_data.h"
#include "position_character.h"

#include <algorithm>
#include <optional>
#include <string>

namespace ombrel::files {

namespace {

// Walks the bytes record by record. Past the end every record reads as empty.
class RecordCursor
{
public:
    // The cursor keeps only a view, so the bytes must outlive it and every record it returns.
    explicit RecordCursor(std::string_view bytes) : bytes_(bytes) {}

    // Records taken so far that ended at a carriage return or held all their bytes.
    int wholeRecords() const { return whole_records_; }
    // The last record taken ended where the file ends, without its carriage return.
    bool endedInsideARecord() const { return ended_inside_; }
    // Where the next record begins, at most the bytes' size.
    std::size_t position() const { return std::min(at_, bytes_.size()); }

    std::string_view nextRecord() { return takeUntilEnd(at_); }

    std::string_view nextPositionRecord()
    {
        // A carriage return at the start of a position record is the position character itself, so
        // the search for the record's end starts one byte later. For example, "\r\r" gives the
        // record "\r".
        if (at_ < bytes_.size() && bytes_[at_] == kRecordEnd)
            return takeUntilEnd(at_ + 1);
        return nextRecord();
    }

    std::string_view nextGraphicRecord()
    {
        // at_ can be one past the end after a record that ran to the end of the file, so it is
        // clamped before slicing.
        const std::string_view rest = bytes_.substr(std::min(at_, bytes_.size()));
        const std::optional<std::size_t> size = announcedGraphicSize(rest);
        // The announced length is used only if the bytes hold it all and a carriage return or the
        // end of the file follows. For example, "<bmp><G3>a\rb\r" announces 9 + 3 = 12 bytes, byte
        // 12 is "\r", and the record is "<bmp><G3>a\rb". Any other case falls back to cutting at
        // the first carriage return.
        if (size && *size <= rest.size() && (*size == rest.size() || rest[*size] == kRecordEnd)) {
            // The skipped byte is the record's carriage return; when the data ended exactly at the
            // end of the file, at_ moves one past the end, which position() clamps.
            at_ += *size + 1;
            // A graphic whose announced bytes reach exactly to the end of the file counts as whole
            // even without its carriage return.
            ++whole_records_;
            return rest.substr(0, *size);
        }
        return nextRecord();
    }

private:
    // The record from at_ to the first carriage return at or after searchFrom.
    std::string_view takeUntilEnd(std::size_t searchFrom)
    {
        // Past the end, every record is empty and the counters are left unchanged.
        if (at_ >= bytes_.size())
            return {};
        std::size_t end = bytes_.find(kRecordEnd, std::min(searchFrom, bytes_.size()));
        // With no carriage return, the record runs to the end of the file and is not counted as
        // whole.
        if (end == std::string_view::npos) {
            end = bytes_.size();
            ended_inside_ = true;
        } else {
            ++whole_records_;
        }
        const std::string_view record = bytes_.substr(at_, end - at_);
        // at_ may go one past the end here; later calls then return empty records.
        at_ = end + 1;
        return record;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    int whole_records_ = 0;
    bool ended_inside_ = false;
};

// The next record of the member's kind.
std::string_view nextRecordOf(const model::LayoutMember& member, RecordCursor& cursor)
{
    if (member.isPosition())
        return cursor.nextPositionRecord();
    if (member.isGraphic())
        return cursor.nextGraphicRecord();
    return cursor.nextRecord();
}

} // namespace

LayoutFileExtent layoutFileExtent(std::string_view bytes)
{
    RecordCursor cursor(bytes);
    LayoutFileExtent extent;
    int record = 0;
    for (const model::LayoutMember& member : model::layoutMembers()) {
        for (int i = 0; i < member.records(); ++i, ++record) {
            const int before = cursor.wholeRecords();
            const std::string_view piece = nextRecordOf(member, cursor);
            // A record "held" bytes if it ended whole or if the file ended inside it; an empty
            // record past the end did not.
            const bool held = cursor.wholeRecords() > before || cursor.endedInsideARecord();
            // Only the first odd position is kept; later ones cannot replace it.
            if (member.isPosition() && held && extent.first_odd_position_record < 0 &&
                !isOnePositionCharacter(piece))
                extent.first_odd_position_record = record;
            // The first record that is not whole ends the count, whether the file ended inside it
            // or before it.
            if (cursor.wholeRecords() == before) {
                extent.whole_records = cursor.wholeRecords();
                extent.ends_inside_a_record = cursor.endedInsideARecord();
                return extent;
            }
        }
    }
    extent.whole_records = cursor.wholeRecords();
    extent.ends_inside_a_record = cursor.endedInsideARecord();
    return extent;
}

std::size_t layoutRecordsEnd(std::string_view bytes)
{
    RecordCursor cursor(bytes);
    for (const model::LayoutMember& member : model::layoutMembers()) {
        for (int i = 0; i < member.records(); ++i)
            nextRecordOf(member, cursor);
    }
    return cursor.position();
}

LayoutFileContent readLayoutFile(std::string_view bytes)
{
    RecordCursor cursor(bytes);
    LayoutFileContent content;
    for (const model::LayoutMember& member : model::layoutMembers()) {
        for (int i = 0; i < member.records(); ++i) {
            const std::string_view piece = nextRecordOf(member, cursor);
            switch (member.record) {
            case model::FileRecord::PositionSum:
                model::setPosition(member, content, i, rowPositionOf(piece));
                break;
            case model::FileRecord::PositionLast:
                model::setPosition(member, content, i, columnPositionOf(piece));
                break;
            case model::FileRecord::Text:
                model::setText(member, content, i, std::string(piece));
                break;
            case model::FileRecord::Graphic:
                // The piece is copied because it views the caller's bytes, which the content must
                // not depend on.
                model::setGraphic(member, content, i, model::SharedBytes(std::string(piece)));
                break;
            }
        }
    }
    return content;
}

} // namespace ombrel::files
