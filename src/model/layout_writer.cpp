#include "layout_writer.h"

#include "ticket_layout.h"

namespace ombrel::model {

void LayoutRecordWriter::setRow(int index, int value)
{
    layout_.rows.at(index).row = value;
}

void LayoutRecordWriter::setColumn(int index, int value)
{
    layout_.rows.at(index).column = value;
}

void LayoutRecordWriter::setFont(int index, const std::string& text)
{
    layout_.rows.at(index).font = text;
}

void LayoutRecordWriter::setHeight(int index, const std::string& text)
{
    layout_.rows.at(index).height = text;
}

void LayoutRecordWriter::setWidth(int index, const std::string& text)
{
    layout_.rows.at(index).width = text;
}

void LayoutRecordWriter::setSd(int index, const std::string& text)
{
    layout_.rows.at(index).sd = text;
}

void LayoutRecordWriter::setRot(int index, const std::string& text)
{
    layout_.rows.at(index).rot = text;
}

void LayoutRecordWriter::setMsg(int index, const std::string& text)
{
    layout_.rows.at(index).msg = text;
}

void LayoutRecordWriter::setDpi(const std::string& text)
{
    layout_.dpi = text;
}

void LayoutRecordWriter::setTlength(const std::string& text)
{
    layout_.tlength = text;
}

void LayoutRecordWriter::setTwidth(const std::string& text)
{
    layout_.twidth = text;
}

void LayoutRecordWriter::setEncoding(const std::string& text)
{
    layout_.encoding = text;
}

void LayoutRecordWriter::setGraphic(int index, const SharedBytes& data)
{
    layout_.graphics.at(index) = data;
}

} // namespace ombrel::model
