/*
 * Finds each member's control with memberControl and sets its value there, so the control's change
 * signal fires as for a user's edit. Graphic data bypasses the controls and goes into the layout
 * through model::setGraphic.
 */
#include "editor/grid/widget_layout_writer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

namespace ombrel::editor {

void WidgetLayoutWriter::setPosition(const model::LayoutMember& member, int row, int value)
{
    // Position members are written as sliders; setValue raises valueChanged when the value
    // differs.
    qobject_cast<QSlider*>(memberControl(widgets_, member, row))->setValue(value);
}

void WidgetLayoutWriter::setText(const model::LayoutMember& member, int row,
                                 const std::string& text)
{
    QWidget* control = memberControl(widgets_, member, row);
    const QString value = QString::fromStdString(text);
    // A text member's control is either a combo box, which takes it as its current text, or a line
    // edit.
    if (auto* box = qobject_cast<QComboBox*>(control))
        box->setCurrentText(value);
    else
        qobject_cast<QLineEdit*>(control)->setText(value);
}

void WidgetLayoutWriter::setGraphic(const model::LayoutMember& member, int row,
                                    const model::SharedBytes& data)
{
    model::setGraphic(member, layout_, row, data);
}

} // namespace ombrel::editor
