/*
 * Forwards each LayoutWriter call to the schema's free setters on the referenced TicketLayout, so
 * writes land directly with no notification; the layout must outlive the writer.
 */
#include "layout_writer.h"

#include "layout_schema.h"

namespace ombrel::model {

void LayoutRecordWriter::setPosition(const LayoutMember& member, int row, int value)
{
    model::setPosition(member, layout_, row, value);
}

void LayoutRecordWriter::setText(const LayoutMember& member, int row, const std::string& text)
{
    model::setText(member, layout_, row, text);
}

void LayoutRecordWriter::setGraphic(const LayoutMember& member, int row, const SharedBytes& data)
{
    model::setGraphic(member, layout_, row, data);
}

} // namespace ombrel::model
