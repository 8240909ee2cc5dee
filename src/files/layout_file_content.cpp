#include "layout_file_content.h"

#include "model/layout_writer.h"

namespace ombrel::files {

LayoutFileContent layoutFileContentOf(const model::TicketLayout& layout)
{
    LayoutFileContent content;
    for (int i = 0; i < model::kFieldRowCount; ++i) {
        const model::FieldRow& row = layout.rows[i];
        content.row[i] = row.row;
        content.column[i] = row.column;
        content.font[i] = row.font;
        content.height[i] = row.height;
        content.width[i] = row.width;
        content.sd[i] = row.sd;
        content.rot[i] = row.rot;
        content.msg[i] = row.msg;
        content.graphics[i] = layout.graphics[i];
    }
    content.dpi = layout.dpi;
    content.tlength = layout.tlength;
    content.twidth = layout.twidth;
    content.encoding = layout.encoding;
    return content;
}

void writeLayoutFileContent(const LayoutFileContent& content, model::LayoutWriter& writer)
{
    constexpr int rows = model::kFieldRowCount;
    for (int i = 0; i < rows; ++i)
        writer.setRow(i, content.row[i]);
    for (int i = 0; i < rows; ++i)
        writer.setColumn(i, content.column[i]);
    for (int i = 0; i < rows; ++i)
        writer.setFont(i, content.font[i]);
    for (int i = 0; i < rows; ++i)
        writer.setHeight(i, content.height[i]);
    for (int i = 0; i < rows; ++i)
        writer.setWidth(i, content.width[i]);
    for (int i = 0; i < rows; ++i)
        writer.setSd(i, content.sd[i]);
    for (int i = 0; i < rows; ++i)
        writer.setRot(i, content.rot[i]);
    for (int i = 0; i < rows; ++i)
        writer.setMsg(i, content.msg[i]);
    writer.setDpi(content.dpi);
    writer.setTlength(content.tlength);
    writer.setTwidth(content.twidth);
    writer.setEncoding(content.encoding);
    for (int i = 0; i < rows; ++i)
        writer.setGraphic(i, content.graphics[i]);
}

} // namespace ombrel::files
