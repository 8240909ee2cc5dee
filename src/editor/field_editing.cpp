// The controls' bindings to the layout record and the editing handlers: each handler
// passes the update gate, applies its rule and ends in a repaint request.

#include "main_window.h"

#include "model/field_kind.h"
#include "model/slider_limits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace ombrel::editor {

namespace {

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// A layout text is one line: the layout file ends every record with a carriage return.
QString withoutLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

// The number of UTF-16 units of the text's last character when its code is above 127,
// else 0. A character outside the basic plane counts as one character of two units.
int trailingNonAsciiUnits(const QString& text)
{
    if (text.isEmpty() || text.back().unicode() <= 127)
        return 0;
    const qsizetype n = text.size();
    if (n >= 2 && text.at(n - 1).isLowSurrogate() && text.at(n - 2).isHighSurrogate())
        return 2;
    return 1;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

void MainWindow::bindControls()
{
    bindSettings();
    for (int i = 0; i < model::kFieldRowCount; ++i)
        bindGridRow(i);
}

void MainWindow::onFocusLoss(QWidget* field, std::function<void()> handler)
{
    focusLossHandlers_[field] = std::move(handler);
    field->installEventFilter(this);
}

void MainWindow::bindSettings()
{
    EditorWidgets& w = widgets_;
    connect(w.dpi, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (hasLineBreak(text))
            return widgets_.dpi->setCurrentText(withoutLineBreaks(text));
        layout_.dpi = utf8(text);
        dpi_TextChanged();
    });
    connect(w.twidth, &QLineEdit::textChanged, this,
            [this](const QString& text) { layout_.twidth = utf8(text); });
    onFocusLoss(w.twidth, [this] { twidth_LostFocus(); });
    connect(w.tlength, &QLineEdit::textChanged, this,
            [this](const QString& text) { layout_.tlength = utf8(text); });
    onFocusLoss(w.tlength, [this] { tlength_LostFocus(); });
    connect(w.encoding, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (hasLineBreak(text))
            return widgets_.encoding->setCurrentText(withoutLineBreaks(text));
        layout_.encoding = utf8(text);
    });
    connect(w.copies, &QLineEdit::textChanged, this,
            [this](const QString& text) { layout_.copies = utf8(text); });
    connect(w.ip_address, &QLineEdit::textChanged, this,
            [this](const QString& text) { layout_.ip_address = utf8(text); });
    connect(w.usb, &QCheckBox::toggled, this, [this](bool checked) { layout_.usb = checked; });

    connect(w.BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
    connect(w.connect, &QPushButton::clicked, this, [this] { connect_Action(); });
    connect(w.BevelButton3, &QPushButton::clicked, this, [this] { BevelButton3_Action(); });
    connect(w.save, &QPushButton::clicked, this, [this] { save_Action(); });
    connect(w.restore, &QPushButton::clicked, this, [this] { restore_Action(); });
}

void MainWindow::bindGridRow(int i)
{
    EditorWidgets& w = widgets_;
    model::FieldRow& row = layout_.rows.at(i);

    connect(w.row[i], &QSlider::valueChanged, this, [this, &row, i](int value) {
        row.row = value;
        row_ValueChanged(i);
    });
    connect(w.column[i], &QSlider::valueChanged, this, [this, &row, i](int value) {
        row.column = value;
        column_ValueChanged(i);
    });
    connect(w.font[i], &QComboBox::currentTextChanged, this, [this, &row, i](const QString& text) {
        if (hasLineBreak(text))
            return widgets_.font[i]->setCurrentText(withoutLineBreaks(text));
        row.font = utf8(text);
        font_TextChanged(i);
    });
    connect(w.height[i], &QLineEdit::textChanged, this,
            [&row](const QString& text) { row.height = utf8(text); });
    onFocusLoss(w.height[i], [this, i] { height_LostFocus(i); });
    connect(w.width[i], &QLineEdit::textChanged, this,
            [&row](const QString& text) { row.width = utf8(text); });
    onFocusLoss(w.width[i], [this, i] { width_LostFocus(i); });
    connect(w.sd[i], &QLineEdit::textChanged, this,
            [&row](const QString& text) { row.sd = utf8(text); });
    onFocusLoss(w.sd[i], [this, i] { sd_LostFocus(i); });
    connect(w.rot[i], &QComboBox::currentTextChanged, this, [this, &row, i](const QString& text) {
        if (hasLineBreak(text))
            return widgets_.rot[i]->setCurrentText(withoutLineBreaks(text));
        row.rot = utf8(text);
        rot_Change(i);
    });
    connect(w.msg[i], &QLineEdit::textChanged, this, [this, &row, i](const QString& text) {
        if (hasLineBreak(text))
            return widgets_.msg[i]->setText(withoutLineBreaks(text));
        row.msg = utf8(text);
        msg_TextChange(i);
    });
    connect(w.get_file[i], &QPushButton::clicked, this, [this, i] { get_file_Action(i); });
    connect(w.inc[i], &QLineEdit::textChanged, this,
            [&row](const QString& text) { row.inc = utf8(text); });
    onFocusLoss(w.inc[i], [this, i] { inc_LostFocus(i); });
}

void MainWindow::setRowLimit(int limit)
{
    // A slider's minimum stays 0, so a limit below 0 holds the position at 0.
    for (QSlider* slider : widgets_.row)
        slider->setRange(0, std::max(0, limit));
}

void MainWindow::setColumnLimit(int limit)
{
    for (QSlider* slider : widgets_.column)
        slider->setRange(0, std::max(0, limit));
}

void MainWindow::dpi_TextChanged()
{
    if (model::isUpdateHeld(layout_))
        return;
    const model::SliderLimits limits = model::editLimits(layout_);
    // Positions above a lowered limit move down to it, each with its own notification;
    // those are absorbed here in favour of the handler's one repaint.
    ++repaintsHeld_;
    setColumnLimit(limits.column);
    setRowLimit(limits.row);
    --repaintsHeld_;
    requestRepaint();
}

void MainWindow::twidth_LostFocus()
{
    if (model::isUpdateHeld(layout_))
        return;
    ++repaintsHeld_;
    setRowLimit(model::editLimits(layout_).row);
    --repaintsHeld_;
    requestRepaint();
}

void MainWindow::tlength_LostFocus()
{
    if (model::isUpdateHeld(layout_))
        return;
    ++repaintsHeld_;
    setColumnLimit(model::editLimits(layout_).column);
    --repaintsHeld_;
    requestRepaint();
}

void MainWindow::row_ValueChanged(int)
{
    if (!model::isUpdateHeld(layout_))
        requestRepaint();
}

void MainWindow::column_ValueChanged(int)
{
    if (!model::isUpdateHeld(layout_))
        requestRepaint();
}

void MainWindow::height_LostFocus(int)
{
    if (!model::isUpdateHeld(layout_))
        requestRepaint();
}

void MainWindow::width_LostFocus(int)
{
    if (!model::isUpdateHeld(layout_))
        requestRepaint();
}

void MainWindow::sd_LostFocus(int)
{
    if (!model::isUpdateHeld(layout_))
        requestRepaint();
}

void MainWindow::inc_LostFocus(int)
{
    if (!model::isUpdateHeld(layout_))
        requestRepaint();
}

void MainWindow::rot_Change(int)
{
    if (!model::isUpdateHeld(layout_))
        requestRepaint();
}

void MainWindow::msg_TextChange(int i)
{
    if (model::isUpdateHeld(layout_))
        return;
    // Resident fonts but F13 cannot print characters above code 127: a trailing one is
    // dropped. Setting the shorter text runs this handler again for it, which examines the
    // new last character and makes the repaint request; this run has nothing left to do.
    if (model::hasNonAsciiFilter(layout_.rows.at(i).font)) {
        QLineEdit* field = widgets_.msg.at(i);
        const QString text = field->text();
        if (const int units = trailingNonAsciiUnits(text); units > 0) {
            field->setText(text.left(text.size() - units));
            return;
        }
    }
    if (layout_.skip != 1)
        requestRepaint();
}

void MainWindow::font_TextChanged(int i)
{
    if (model::isUpdateHeld(layout_))
        return;
    const bool graphic = model::isGraphicKind(layout_.rows.at(i).font);
    widgets_.get_file.at(i)->setVisible(graphic);
    layout_.rows.at(i).get_file = graphic;
    requestRepaint();
}

} // namespace ombrel::editor
