/*
 * Both constructors copy the layout schema's initial values into the members it names; members it
 * leaves out keep their in-class initializers.
 */
#include "ticket_layout.h"

#include "layout_schema.h"

namespace ombrel::model {

FieldRow::FieldRow()
{
    for (const LayoutMember& member : layoutMembers()) {
        if (member.row_text)
            this->*member.row_text = member.initial;
    }
}

TicketLayout::TicketLayout()
{
    for (const LayoutMember& member : layoutMembers()) {
        if (member.setting)
            this->*member.setting = member.initial;
    }
}

} // namespace ombrel::model
