#pragma once

#include "editor/grid/editor_widgets.h"
#include "model/layout_writer.h"
#include "model/ticket_layout.h"

namespace ombrel::editor {

// Writes layout members through the window's controls, so that every write raises the
// change notification a user's edit would and runs its handler. Graphic data has no
// control; it goes straight into the layout record.
class WidgetLayoutWriter : public model::LayoutWriter
{
public:
    WidgetLayoutWriter(const EditorWidgets& widgets, model::TicketLayout& layout)
        : widgets_(widgets), layout_(layout)
    {}

    void setPosition(const model::LayoutMember& member, int row, int value) override;
    void setText(const model::LayoutMember& member, int row, const std::string& text) override;
    void setGraphic(const model::LayoutMember& member, int row,
                    const model::SharedBytes& data) override;

private:
    const EditorWidgets& widgets_;
    model::TicketLayout& layout_;
};

} // namespace ombrel::editor
