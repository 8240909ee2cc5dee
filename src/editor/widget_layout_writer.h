#pragma once

#include "editor_widgets.h"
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

    void setRow(int index, int value) override;
    void setColumn(int index, int value) override;
    void setFont(int index, const std::string& text) override;
    void setHeight(int index, const std::string& text) override;
    void setWidth(int index, const std::string& text) override;
    void setSd(int index, const std::string& text) override;
    void setRot(int index, const std::string& text) override;
    void setMsg(int index, const std::string& text) override;
    void setDpi(const std::string& text) override;
    void setTlength(const std::string& text) override;
    void setTwidth(const std::string& text) override;
    void setEncoding(const std::string& text) override;
    void setGraphic(int index, const model::SharedBytes& data) override;

private:
    const EditorWidgets& widgets_;
    model::TicketLayout& layout_;
};

} // namespace ombrel::editor
