/*
 * Copies the saved members from a TicketLayout into a LayoutFileContent, and from a content into a
 * LayoutWriter. Both walk the schema's members, and each member's records, in file order. Each
 * record is handled by its kind: position, text, or otherwise graphic.
 */
#include "layout_file_content.h"

#include "model/layout_writer.h"

namespace ombrel::files {

LayoutFileContent layoutFileContentOf(const model::TicketLayout& layout)
{
    LayoutFileContent content;
    for (const model::LayoutMember& member : model::layoutMembers()) {
        for (int i = 0; i < member.records(); ++i) {
            if (member.isPosition())
                model::setPosition(member, content, i, model::positionOf(member, layout, i));
            else if (member.isText())
                model::setText(member, content, i, model::textOf(member, layout, i));
            else
                model::setGraphic(member, content, i, model::graphicOf(member, layout, i));
        }
    }
    return content;
}

void writeLayoutFileContent(const LayoutFileContent& content, model::LayoutWriter& writer)
{
    for (const model::LayoutMember& member : model::layoutMembers()) {
        for (int i = 0; i < member.records(); ++i) {
            // Records go to the writer one at a time in file order, so the writer sees the same
            // sequence a file read would give it.
            if (member.isPosition())
                writer.setPosition(member, i, model::positionOf(member, content, i));
            else if (member.isText())
                writer.setText(member, i, model::textOf(member, content, i));
            else
                writer.setGraphic(member, i, model::graphicOf(member, content, i));
        }
    }
}

} // namespace ombrel::files
