/*
 * Encodes layout file content as bytes: one record for each member record, in schema order, each
 * ended by a carriage return. The reader's special rules for positions and graphics let the values
 * that contain carriage returns read back.
 */
#include "layout_file_writer.h"

#include "position_character.h"

#include <string_view>

namespace ombrel::files {

namespace {

void appendTextRecord(std::string& out, std::string_view text)
{
    // Carriage returns are dropped from texts so that a text cannot split its record; a text that
    // holds one reads back without it.
    for (char c : text) {
        if (c != kRecordEnd)
            out.push_back(c);
    }
    out.push_back(kRecordEnd);
}

void appendPositionRecord(std::string& out, int position)
{
    // Position 13 is written as the carriage-return byte itself; the reader takes a leading
    // carriage return in a position record as the value.
    appendPositionCharacter(out, position);
    out.push_back(kRecordEnd);
}

// At least the size of the file's bytes: positions take up to six bytes each.
std::size_t encodedSizeBound(const LayoutFileContent& content)
{
    // Eight bytes per record cover a position of up to six bytes plus its carriage return, and the
    // carriage return of every text and graphic record.
    std::size_t size = kLayoutRecordCount * 8;
    for (const model::LayoutMember& member : model::layoutMembers()) {
        for (int i = 0; i < member.records(); ++i) {
            if (member.isText())
                size += model::textOf(member, content, i).size();
            else if (member.isGraphic())
                size += model::graphicOf(member, content, i).size();
        }
    }
    return size;
}

} // namespace

std::string encodeLayoutFile(const LayoutFileContent& content)
{
    std::string out;
    // Reserving the bound up front lets every append fit without reallocating.
    out.reserve(encodedSizeBound(content));
    for (const model::LayoutMember& member : model::layoutMembers()) {
        for (int i = 0; i < member.records(); ++i) {
            if (member.isPosition()) {
                appendPositionRecord(out, model::positionOf(member, content, i));
            } else if (member.isText()) {
                appendTextRecord(out, model::textOf(member, content, i));
            } else {
                // Graphic data is written unchanged, carriage returns included; the reader finds
                // its end from the length in the download header.
                out.append(model::graphicOf(member, content, i).view());
                out.push_back(kRecordEnd);
            }
        }
    }
    return out;
}

} // namespace ombrel::files
