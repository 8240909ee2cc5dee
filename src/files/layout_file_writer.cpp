#include "layout_file_writer.h"

#include "position_character.h"

#include <string_view>

namespace ombrel::files {

namespace {

void appendTextRecord(std::string& out, std::string_view text)
{
    for (char c : text) {
        if (c != kRecordEnd)
            out.push_back(c);
    }
    out.push_back(kRecordEnd);
}

void appendPositionRecord(std::string& out, int position)
{
    appendPositionCharacter(out, position);
    out.push_back(kRecordEnd);
}

} // namespace

std::string encodeLayoutFile(const LayoutFileContent& content)
{
    std::size_t size = kLayoutRecordCount * 8;
    for (const model::SharedBytes& data : content.graphics)
        size += data.size();
    for (const std::string& msg : content.msg)
        size += msg.size();

    std::string out;
    out.reserve(size);
    for (int position : content.row)
        appendPositionRecord(out, position);
    for (int position : content.column)
        appendPositionRecord(out, position);
    for (const auto* group : {&content.font, &content.height, &content.width, &content.sd,
                              &content.rot, &content.msg}) {
        for (const std::string& text : *group)
            appendTextRecord(out, text);
    }
    for (const std::string* text :
         {&content.dpi, &content.tlength, &content.twidth, &content.encoding})
        appendTextRecord(out, *text);
    for (const model::SharedBytes& data : content.graphics) {
        out.append(data.view());
        out.push_back(kRecordEnd);
    }
    return out;
}

} // namespace ombrel::files
