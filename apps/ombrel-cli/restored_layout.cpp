/*
 * Reads the layout file, then puts every record of every schema member through the rule the
 * window's controls apply to it. Positions pass through heldPosition, and texts through heldText
 * with the member's rule. Members of any other kind stay as the file gave them.
 */
#include "restored_layout.h"

#include "files/layout_file.h"
#include "model/layout_schema.h"

namespace ombrel::cli {

model::TicketLayout restoredLayout(std::string_view fileBytes)
{
    model::TicketLayout layout = files::layoutFromFile(fileBytes);
    for (const model::LayoutMember& member : model::layoutMembers()) {
        for (int i = 0; i < member.records(); ++i) {
            if (member.isPosition())
                model::setPosition(member, layout, i,
                                   model::heldPosition(model::positionOf(member, layout, i)));
            else if (member.isText())
                model::setText(member, layout, i,
                               model::heldText(member.rule, model::textOf(member, layout, i)));
        }
    }
    return layout;
}

} // namespace ombrel::cli
