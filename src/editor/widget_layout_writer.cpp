/*
 * Implements the layout writer by setting values on the window's controls. The row and column
 * controls take integers. Text fields and combo boxes take the value converted from UTF-8 to
 * QString. Graphics skip the controls and replace the shared bytes held in the layout record. For
 * the per-row setters, the index selects that row's control in the matching widget list.
 */
#include "widget_layout_writer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

namespace ombrel::editor {

namespace {

QString text(const std::string& utf8)
{
    // fromStdString decodes the bytes as UTF-8.
    return QString::fromStdString(utf8);
}

} // namespace

void WidgetLayoutWriter::setRow(int index, int value)
{
    widgets_.row.at(index)->setValue(value);
}

void WidgetLayoutWriter::setColumn(int index, int value)
{
    widgets_.column.at(index)->setValue(value);
}

void WidgetLayoutWriter::setFont(int index, const std::string& value)
{
    // If this combo box is not editable, setCurrentText only selects a matching entry; text that
    // matches no entry leaves the selection as it was.
    widgets_.font.at(index)->setCurrentText(text(value));
}

void WidgetLayoutWriter::setHeight(int index, const std::string& value)
{
    widgets_.height.at(index)->setText(text(value));
}

void WidgetLayoutWriter::setWidth(int index, const std::string& value)
{
    widgets_.width.at(index)->setText(text(value));
}

void WidgetLayoutWriter::setSd(int index, const std::string& value)
{
    widgets_.sd.at(index)->setText(text(value));
}

void WidgetLayoutWriter::setRot(int index, const std::string& value)
{
    widgets_.rot.at(index)->setCurrentText(text(value));
}

void WidgetLayoutWriter::setMsg(int index, const std::string& value)
{
    widgets_.msg.at(index)->setText(text(value));
}

void WidgetLayoutWriter::setDpi(const std::string& value)
{
    widgets_.dpi->setCurrentText(text(value));
}

void WidgetLayoutWriter::setTlength(const std::string& value)
{
    widgets_.tlength->setText(text(value));
}

void WidgetLayoutWriter::setTwidth(const std::string& value)
{
    widgets_.twidth->setText(text(value));
}

void WidgetLayoutWriter::setEncoding(const std::string& value)
{
    widgets_.encoding->setCurrentText(text(value));
}

void WidgetLayoutWriter::setGraphic(int index, const model::SharedBytes& data)
{
    // Only the layout's shared handle is replaced here; no control is touched.
    layout_.graphics.at(index) = data;
}

} // namespace ombrel::editor
