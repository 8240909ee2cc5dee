#include "editor/grid/grid_binding.h"

#include "editor/common/edited_layout.h"
#include "editor/grid/long_paste_guard.h"

#include "model/field_kind.h"
#include "model/input_rule.h"
#include "model/layout_schema.h"
#include "model/slider_limits.h"
#include "printer/network_outcome_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <optional>

namespace ombrel::editor {

namespace {

const model::LayoutMember* member(const char* name)
{
    return &model::layoutMember(name);
}

// The text a control holds instead of `text` when the member's rule keeps it to one line
// and `text` breaks it: a layout text is one line, as the layout file ends every record
// with a carriage return.
std::optional<QString> oneLineInstead(const model::LayoutMember* member, const std::string& text)
{
    if (!member->rule.single_line || !model::hasLineBreak(text))
        return std::nullopt;
    return QString::fromStdString(model::withoutLineBreaks(text));
}

// True when the text is longer than the window keeps of the member's text.
bool beyondBound(const model::LayoutMember* member, const QString& text)
{
    const std::size_t bound = member->rule.text_units;
    return bound != 0 && static_cast<std::size_t>(text.size()) > bound;
}

// Where the text ends once every trailing character above code 127 is taken off, in UTF-16
// units, and how many characters that takes off. A character outside the basic plane is one
// character of two units.
struct TrailingNonAscii
{
    qsizetype kept_units = 0;
    qsizetype characters = 0;
};

TrailingNonAscii trailingNonAscii(const QString& text)
{
    TrailingNonAscii found{text.size(), 0};
    while (found.kept_units > 0 && text.at(found.kept_units - 1).unicode() > 127) {
        const qsizetype n = found.kept_units;
        const bool pair =
            n >= 2 && text.at(n - 1).isLowSurrogate() && text.at(n - 2).isHighSurrogate();
        found.kept_units -= pair ? 2 : 1;
        ++found.characters;
    }
    return found;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

GridBinding::GridBinding(EditedLayout& edited, EditorWidgets& widgets, QObject* parent)
    : QObject(parent), edited_(edited), widgets_(widgets)
{
    bindSettings();
    for (int i = 0; i < model::kFieldRowCount; ++i)
        bindGridRow(i);
}

void GridBinding::onFocusLoss(QWidget* field, std::function<void()> handler)
{
    focus_loss_handlers_[field] = std::move(handler);
    field->installEventFilter(this);
}

bool GridBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !edited_.closing.held()) {
        // A popup (a menu, a combo box list) takes focus only for a moment.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        auto handler = focus_loss_handlers_.find(watched);
        if (reason != Qt::PopupFocusReason && handler != focus_loss_handlers_.end())
            handler->second();
    }
    return QObject::eventFilter(watched, event);
}

void GridBinding::bindSettings()
{
    EditorWidgets& w = widgets_;
    connect(w.dpi, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        static const model::LayoutMember* const dpi = member("dpi");
        std::string value = utf8(text);
        if (const auto instead = oneLineInstead(dpi, value))
            return widgets_.dpi->setCurrentText(*instead);
        model::setText(*dpi, edited_.record(), 0, std::move(value));
        applyEditLimits(LimitsToSet::Both);
    });
    connect(w.twidth, &QLineEdit::textChanged, this, [this](const QString& text) {
        model::setText(*member("twidth"), edited_.record(), 0, utf8(text));
    });
    onFocusLoss(w.twidth, [this] { applyEditLimits(LimitsToSet::Rows); });
    connect(w.tlength, &QLineEdit::textChanged, this, [this](const QString& text) {
        model::setText(*member("tlength"), edited_.record(), 0, utf8(text));
    });
    onFocusLoss(w.tlength, [this] { applyEditLimits(LimitsToSet::Columns); });
    connect(w.encoding, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        static const model::LayoutMember* const encoding = member("encoding");
        std::string value = utf8(text);
        if (const auto instead = oneLineInstead(encoding, value))
            return widgets_.encoding->setCurrentText(*instead);
        model::setText(*encoding, edited_.record(), 0, std::move(value));
    });
    connect(w.copies, &QLineEdit::textChanged, this,
            [this](const QString& text) { edited_.record().copies = utf8(text); });
    connect(w.ip_address, &QLineEdit::textChanged, this,
            [this](const QString& text) { edited_.record().ip_address = utf8(text); });
    connect(w.usb, &QCheckBox::toggled, this,
            [this](bool checked) { edited_.record().usb = checked; });

    connect(w.print_button, &QPushButton::clicked, this, &GridBinding::printRequested);
    connect(w.connect_button, &QPushButton::clicked, this, &GridBinding::connectRequested);
    connect(w.clear_fields, &QPushButton::clicked, this, &GridBinding::clearFieldsRequested);
    connect(w.save, &QPushButton::clicked, this, &GridBinding::saveRequested);
    connect(w.restore, &QPushButton::clicked, this, &GridBinding::restoreRequested);
}

void GridBinding::bindGridRow(int i)
{
    EditorWidgets& w = widgets_;
    static const model::LayoutMember* const row = member("row");
    static const model::LayoutMember* const column = member("column");
    static const model::LayoutMember* const font = member("font");
    static const model::LayoutMember* const height = member("height");
    static const model::LayoutMember* const width = member("width");
    static const model::LayoutMember* const sd = member("sd");
    static const model::LayoutMember* const rot = member("rot");
    static const model::LayoutMember* const msg = member("msg");

    connect(w.row[i], &QSlider::valueChanged, this, [this, i](int value) {
        model::setPosition(*row, edited_.record(), i, value);
        fieldEdited();
    });
    connect(w.column[i], &QSlider::valueChanged, this, [this, i](int value) {
        model::setPosition(*column, edited_.record(), i, value);
        fieldEdited();
    });
    connect(w.font[i], &QComboBox::currentTextChanged, this, [this, i](const QString& text) {
        std::string value = utf8(text);
        if (const auto instead = oneLineInstead(font, value))
            return widgets_.font[i]->setCurrentText(*instead);
        model::setText(*font, edited_.record(), i, std::move(value));
        fontChanged(i);
    });
    for (const model::LayoutMember* member : {height, width, sd}) {
        auto* field = qobject_cast<QLineEdit*>(memberControl(w, *member, i));
        connect(field, &QLineEdit::textChanged, this, [this, member, i](const QString& text) {
            model::setText(*member, edited_.record(), i, utf8(text));
        });
        onFocusLoss(field, [this] { fieldEdited(); });
    }
    connect(w.rot[i], &QComboBox::currentTextChanged, this, [this, i](const QString& text) {
        std::string value = utf8(text);
        if (const auto instead = oneLineInstead(rot, value))
            return widgets_.rot[i]->setCurrentText(*instead);
        model::setText(*rot, edited_.record(), i, std::move(value));
        fieldEdited();
    });
    connect(w.msg[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
        std::string value = utf8(text);
        if (const auto instead = oneLineInstead(msg, value))
            return widgets_.msg[i]->setText(*instead);
        if (beyondBound(msg, text))
            return cutFieldText(i, text);
        model::setText(*msg, edited_.record(), i, std::move(value));
        fieldTextChanged(i);
    });
    new LongPasteGuard(w.msg[i], kMaxFieldTextLength,
                       [this, i](const QString& text) { cutFieldText(i, text); });
    connect(w.get_file[i], &QPushButton::clicked, this, [this, i] { emit graphicRequested(i); });
    model::FieldRow& fieldRow = edited_.record().rows.at(i);
    connect(w.inc[i], &QLineEdit::textChanged, this,
            [&fieldRow](const QString& text) { fieldRow.inc = utf8(text); });
    onFocusLoss(w.inc[i], [this] { fieldEdited(); });
}

// A text longer than a field holds is cut, and the status line says so; the cut text then
// arrives as an edit of its own.
void GridBinding::cutFieldText(int i, const QString& text)
{
    const QString cut = QString::fromStdString(model::withinFieldTextLimit(utf8(text)));
    const qsizetype kept = cut.size();
    edited_.say(QStringLiteral("The text of row %1 was cut to its first %2 characters: a field "
                               "holds no more, and the text had %3.")
                    .arg(i + 1)
                    .arg(printer::countText(kept), printer::countText(text.size())));
    widgets_.msg[i]->setText(cut);
}

void GridBinding::setRowLimit(int limit)
{
    // A slider's minimum stays 0, so a limit below 0 holds the position at 0.
    for (QSlider* slider : widgets_.row)
        slider->setRange(0, std::max(0, limit));
}

void GridBinding::setColumnLimit(int limit)
{
    for (QSlider* slider : widgets_.column)
        slider->setRange(0, std::max(0, limit));
}

// An edit of the resolution sets both limits, one of the ticket's width or length the limit
// it governs. Positions above a lowered limit move down to it, each with its own
// notification; those are absorbed in favour of the handler's one repaint.
void GridBinding::applyEditLimits(LimitsToSet which)
{
    if (edited_.restoring.held())
        return;
    const model::SliderLimits limits = model::editLimits(edited_.layout());
    {
        const Hold::Scope batch = edited_.passes_held.scope();
        if (which != LimitsToSet::Rows)
            setColumnLimit(limits.column);
        if (which != LimitsToSet::Columns)
            setRowLimit(limits.row);
    }
    edited_.requestRepaint();
}

// A position, size, scale-down, rotation or increment of a row: it only needs a new pass.
void GridBinding::fieldEdited()
{
    if (!edited_.restoring.held())
        edited_.requestRepaint();
}

void GridBinding::fieldTextChanged(int i)
{
    if (edited_.restoring.held())
        return;
    // Resident fonts but F13 cannot print characters above code 127: trailing ones are
    // dropped, all in one step, and the status line says how many. Setting the shorter text
    // runs this handler again for it, which finds nothing more to drop and makes the repaint
    // request; this run has nothing left to do.
    const std::string& font = edited_.layout().rows.at(i).font;
    if (model::hasNonAsciiFilter(font)) {
        QLineEdit* field = widgets_.msg.at(i);
        const QString text = field->text();
        if (const TrailingNonAscii drop = trailingNonAscii(text); drop.characters > 0) {
            field->setText(text.left(drop.kept_units));
            edited_.say(
                QStringLiteral("Dropped %1 from the end of row %2's text: font %3 prints no "
                               "character above code 127.")
                    .arg(drop.characters == 1 ? QStringLiteral("1 character")
                                              : QStringLiteral("%1 characters")
                                                    .arg(printer::countText(drop.characters)))
                    .arg(i + 1)
                    .arg(QString::fromStdString(font)));
            return;
        }
    }
    if (!edited_.filling_texts.held())
        edited_.requestRepaint();
}

void GridBinding::fontChanged(int i)
{
    if (edited_.restoring.held())
        return;
    const bool graphic = model::isGraphicKind(edited_.layout().rows.at(i).font);
    widgets_.get_file.at(i)->setVisible(graphic);
    edited_.record().rows.at(i).get_file = graphic;
    edited_.requestRepaint();
}

} // namespace ombrel::editor
