#include "editor/grid/editor_widgets.h"

#include "editor/command_pane/command_pane.h"
#include "editor/grid/font_box.h"
#include "generator/generation_pass.h"
#include "model/font_table.h"
#include "model/layout_schema.h"
#include "model/rotation.h"
#include "model/window_only_members.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStringListModel>

#include <algorithm>
#include <climits>
#include <vector>

namespace ombrel::editor {

namespace {

constexpr int kRows = model::kFieldRowCount;

// Top edge of every grid element, by field row, in window pixels.
struct GridTops
{
    int row, column, font, height, width, sd, rot, msg, get_file, inc;
};

constexpr std::array<GridTops, kRows> kGridTops{{
    {488, 487, 481, 481, 481, 481, 481, 481, 481, 480},
    {507, 507, 499, 501, 501, 501, 501, 499, 498, 499},
    {528, 527, 521, 522, 522, 522, 521, 519, 518, 521},
    {548, 547, 541, 542, 542, 542, 541, 539, 538, 541},
    {568, 567, 561, 562, 562, 562, 562, 559, 558, 561},
    {588, 587, 580, 582, 582, 582, 581, 579, 578, 581},
    {608, 607, 599, 601, 601, 601, 601, 598, 597, 600},
    {627, 626, 619, 620, 620, 620, 620, 618, 617, 619},
    {647, 646, 640, 640, 640, 640, 640, 638, 637, 639},
    {667, 665, 659, 659, 659, 659, 659, 657, 656, 658},
    {685, 684, 678, 678, 678, 678, 678, 678, 678, 677},
    {706, 705, 699, 699, 699, 699, 699, 699, 698, 698},
    {726, 725, 719, 719, 719, 719, 719, 719, 718, 718},
    {746, 745, 739, 739, 739, 739, 739, 739, 738, 738},
    {766, 765, 759, 759, 759, 759, 759, 759, 758, 758},
    {786, 785, 779, 779, 779, 779, 779, 779, 778, 778},
    {805, 804, 798, 798, 798, 798, 798, 798, 797, 797},
    {825, 824, 818, 818, 818, 818, 818, 818, 817, 817},
    {845, 844, 838, 838, 838, 838, 838, 838, 837, 837},
}};

// The kinds a row's font may name, in list order.
QStringList fontNames()
{
    QStringList names;
    for (const model::FontEntry& entry : model::fontList())
        names << QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
    return names;
}

QStringList rotationList()
{
    QStringList list;
    for (const std::string_view text : model::rotationTexts())
        list << QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return list;
}

struct Look
{
    bool bold = false;
    int points = 0; // 0 keeps the system size
};

template <typename W>
W* place(QWidget* surface, const char* name, int left, int top, int width, int height,
         Look look = {})
{
    auto* widget = new W(surface);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    if (look.bold || look.points > 0) {
        QFont font = widget->font();
        font.setBold(look.bold);
        if (look.points > 0)
            font.setPointSize(look.points);
        widget->setFont(font);
    }
    return widget;
}

QLabel* label(QWidget* surface, const char* name, int left, int top, int width, int height,
              const QString& caption, Look look, Qt::Alignment alignment = Qt::AlignLeft,
              bool multiLine = false)
{
    auto* widget = place<QLabel>(surface, name, left, top, width, height, look);
    widget->setAlignment(alignment | Qt::AlignVCenter);
    widget->setWordWrap(multiLine);
    setFittedCaption(widget, caption);
    return widget;
}

// The smallest font a caption is shrunk to; below it a caption would not be read anyway.
constexpr double kSmallestPointSize = 6;

// Sets the widget's font to the largest size, in half points below its own, at which `fits`
// says the caption fits (or to the smallest, if none does). The sizes are halved rather than
// walked one by one: each size tried loads a font, and a long caption in a large font would
// otherwise load a dozen of them at start-up.
template <typename Fits> void shrinkUntilFits(QWidget* widget, Fits fits)
{
    QFont font = widget->font();
    if (fits(font))
        return;
    const double designSize = font.pointSizeF();
    const auto sizeAfter = [&](int steps) { return designSize - 0.5 * steps; };
    const auto tryStep = [&](int steps) {
        font.setPointSizeF(sizeAfter(steps));
        widget->setFont(font);
        return fits(font);
    };
    int tooBig = 0; // a step known not to fit
    int smallest = 0;
    while (sizeAfter(smallest + 1) >= kSmallestPointSize)
        ++smallest;
    int enough = smallest; // the smallest size is taken even when it does not fit
    while (enough - tooBig > 1) {
        const int middle = (tooBig + enough) / 2;
        if (tryStep(middle))
            enough = middle;
        else
            tooBig = middle;
    }
    font.setPointSizeF(sizeAfter(enough));
    widget->setFont(font);
}

// An editable box offering `list`, which boxes may share: the grid rows' boxes share one
// list each, made once.
template <typename Box = QComboBox>
Box* comboBox(QWidget* surface, const char* name, int left, int top, int width, int height,
              QAbstractItemModel* list, Look look = {})
{
    auto* widget = place<Box>(surface, name, left, top, width, height, look);
    widget->setModel(list);
    // Editable through a line edit of its own, as setEditable() would make it; that one
    // also builds the drop-down list at once, which the box builds anyway when it first
    // opens, and forty of them cost a visible part of start-up.
    auto* edit = new QLineEdit(widget);
    edit->setPalette(widget->palette());
    widget->setLineEdit(edit);
    widget->setCurrentIndex(0);
    // The box holds exactly what is typed: no completion, and Return adds nothing to the list.
    widget->setCompleter(nullptr);
    widget->setInsertPolicy(QComboBox::NoInsert);
    return widget;
}

QLineEdit* textField(QWidget* surface, const char* name, int left, int top, int width, int height,
                     const QString& text, Look look = {}, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* widget = place<QLineEdit>(surface, name, left, top, width, height, look);
    widget->setText(text);
    widget->setAlignment(alignment | Qt::AlignVCenter);
    return widget;
}

// What a member's control shows in a new window.
QString initialText(const char* member)
{
    return QString::fromUtf8(model::layoutMember(member).initial);
}

// The line edit that holds a member's text: the field itself, or a box's edit line.
QLineEdit* textLineOf(QWidget* control)
{
    if (auto* box = qobject_cast<QComboBox*>(control))
        return box->lineEdit();
    return qobject_cast<QLineEdit*>(control);
}

// The control takes what the member's rule takes: a mask's digits (each '0' of a Qt input
// mask takes one optional digit), or texts up to the rule's length.
void applyInputRule(QWidget* control, const model::InputRule& rule)
{
    QLineEdit* line = textLineOf(control);
    if (line == nullptr)
        return;
    if (rule.mask != nullptr) {
        const QString mask = QString::fromLatin1(rule.mask);
        line->setInputMask(mask);
        line->setMaxLength(static_cast<int>(mask.size()));
        return;
    }
    // Setting a limit sets the text anew; a control that has the limit already is left alone.
    const int units = static_cast<int>(std::min<std::size_t>(rule.control_units, INT_MAX));
    if (line->maxLength() != units)
        line->setMaxLength(units);
}

// Finds every member's controls among the surface's children by their object names: the
// member's name, followed by the row for a row's member ("sd3", "dpi").
void findMemberControls(QWidget* surface, EditorWidgets& w)
{
    w.members.assign(model::layoutMembers().size(), GridColumn<QWidget>{});
    w.window_only_members.assign(model::windowOnlyMembers().size(), GridColumn<QWidget>{});
    for (QObject* child : surface->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control == nullptr)
            continue;
        const QString name = control->objectName();
        qsizetype stem = name.size();
        while (stem > 0 && name[stem - 1].isDigit())
            --stem;
        const std::string memberName = name.left(stem).toStdString();
        const bool rowNamed = stem != name.size();
        const int row = rowNamed ? name.mid(stem).toInt() : 0;
        const auto take = [&](const char* member, bool perRow, GridColumn<QWidget>& controls) {
            if (member != nullptr && memberName == member && perRow == rowNamed &&
                row < model::kFieldRowCount)
                controls[row] = control;
        };
        for (std::size_t k = 0; k < model::layoutMembers().size(); ++k) {
            const model::LayoutMember& member = model::layoutMembers()[k];
            take(member.name, member.perRow(), w.members[k]);
        }
        for (std::size_t k = 0; k < model::windowOnlyMembers().size(); ++k) {
            const model::WindowOnlyMember& member = model::windowOnlyMembers()[k];
            take(member.name, member.per_row, w.window_only_members[k]);
        }
    }
}

QPushButton* button(QWidget* surface, const char* name, int left, int top, int width, int height,
                    const QString& caption, Look look)
{
    auto* widget = place<QPushButton>(surface, name, left, top, width, height, look);
    setFittedCaption(widget, caption);
    return widget;
}

QSlider* positionSlider(QWidget* surface, const QString& name, int left, int top, int width,
                        int height)
{
    auto* slider = new QSlider(Qt::Horizontal, surface);
    slider->setObjectName(name);
    slider->setGeometry(left, top, width, height);
    slider->setRange(0, 0);
    slider->setSingleStep(1);
    slider->setPageStep(20);
    slider->setTracking(false);
    return slider;
}

QString indexed(const char* name, int index)
{
    return QString::fromLatin1(name) + QString::number(index);
}

QString rowAccessibleName(const char* what, int index)
{
    return QStringLiteral("%1, row %2").arg(QString::fromLatin1(what)).arg(index + 1);
}

void createSettings(QWidget* s, EditorWidgets& w, const QString& printerAddress)
{
    const Look bold{true};
    label(s, "StaticText84", 1180, 17, 58, 15, "DPI", bold, Qt::AlignHCenter, true);
    w.dpi = comboBox(s, "dpi", 1233, 17, 80, 20, new QStringListModel({"200", "300"}, s));
    label(s, "Label1", 1220, 67, 41, 20, "width", bold);
    w.twidth = textField(s, "twidth", 1265, 66, 48, 22, initialText("twidth"));
    label(s, "Label2", 1220, 98, 41, 20, "length", bold);
    w.tlength = textField(s, "tlength", 1265, 97, 48, 22, initialText("tlength"));
    label(s, "Label11", 1185, 170, 58, 15, "format", bold, Qt::AlignHCenter, true);
    w.encoding =
        comboBox(s, "encoding", 1242, 166, 71, 20, new QStringListModel({"ANSI", "UTF8"}, s), bold);
    label(s, "Label10", 1258, 220, 53, 20, "copies", bold, Qt::AlignHCenter);
    w.copies = textField(s, "copies", 1258, 242, 55, 22, "1", bold, Qt::AlignHCenter);
    w.copies_bound =
        label(s, "copies_bound", 1185, 244, 70, 18,
              QStringLiteral("max %1").arg(generator::kMaxCopies), bold, Qt::AlignRight);
    w.copies_bound->setStyleSheet("color: #c00000");
    w.copies_bound->hide();
    w.print_button = button(s, "BevelButton1", 1185, 276, 128, 87, "PRINT", {true, 20});
    w.connect_button = button(s, "connect", 1185, 367, 126, 29, "connect IP", bold);
    w.usb = place<QCheckBox>(s, "usb", 1118, 370, 64, 20, bold);
    setFittedCaption(w.usb, "USB");
    w.ip_address =
        textField(s, "ip_address", 1185, 399, 126, 22, printerAddress, bold, Qt::AlignHCenter);
    label(s, "Label09", 1206, 417, 73, 20, "IP address", bold, Qt::AlignHCenter);
    w.clear_fields = button(s, "BevelButton3", 990, 449, 107, 22, "clear fields", bold);
    w.save = button(s, "save", 1128, 449, 80, 20, "save", bold);
    w.save->setDefault(true);
    w.restore = button(s, "restore", 1233, 449, 80, 20, "restore", bold);

    w.command_pane = place<CommandPane>(s, "hcode", 990, 481, 321, 374, {false, 12});
    w.command_pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w.command_pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    w.connection_error = label(s, "error", 480, 455, 259, 20, "can't connect to ethernet",
                               {true, 20}, Qt::AlignHCenter);
    w.connection_error->hide();
    // Between the preview and the grid's headings.
    w.status = label(s, "status", 10, kStatusTop, 960, kStatusHeight, QString(), {}, Qt::AlignLeft);
    w.status->setTextFormat(Qt::PlainText);
    w.status->setWordWrap(true);
    // The hidden canvas of the design: it is invalidated on every repaint and never shown.
    w.hidden_canvas = place<QWidget>(s, "img", 545, 37, 340, 267);
    w.hidden_canvas->hide();

    w.dpi->setAccessibleName("DPI");
    w.twidth->setAccessibleName("ticket width in inches");
    w.tlength->setAccessibleName("ticket length in inches");
    w.encoding->setAccessibleName("format");
    w.copies->setAccessibleName("copies");
    w.print_button->setAccessibleName("print");
    w.connect_button->setAccessibleName("connect IP");
    w.usb->setAccessibleName("USB");
    w.ip_address->setAccessibleName("IP address");
    w.clear_fields->setAccessibleName("clear fields");
    w.save->setAccessibleName("save");
    w.restore->setAccessibleName("restore");
    w.command_pane->setAccessibleName("command text");
    w.connection_error->setAccessibleName("connection error");
    w.copies_bound->setAccessibleName("copies limit");
    w.status->setAccessibleName("status");
}

void createGridHeadings(QWidget* s)
{
    const Look normal{};
    const Qt::Alignment centred = Qt::AlignHCenter;
    label(s, "StaticText17", 20, 465, 32, 20, "row", normal, centred);
    label(s, "StaticText89", 95, 464, 33, 20, "col", normal, centred);
    label(s, "Label02", 179, 458, 47, 20, "font", normal, centred);
    label(s, "Label01", 239, 458, 27, 20, "ht", normal, centred);
    label(s, "Label03", 271, 458, 27, 20, "w", normal, centred);
    label(s, "Label05", 302, 458, 71, 20, "scale down", normal, centred);
    label(s, "Label04", 374, 458, 56, 20, "rotation", normal, centred);
    label(s, "StaticText18", 413, 457, 120, 20, "text", normal, centred);
    label(s, "Label06", 764, 464, 71, 20, "increment", normal, centred);
}

// The lists every grid row's font and rotation boxes offer.
struct GridLists
{
    QStringListModel* fonts;
    QStringListModel* rotations;
};

void createGridRow(QWidget* s, EditorWidgets& w, int i, const GridLists& lists)
{
    const GridTops& top = kGridTops[i];
    const auto name = [&](const char* column) { return indexed(column, i).toLatin1(); };

    w.row[i] = positionSlider(s, indexed("row", i), 10, top.row, 66, i == 16 ? 17 : 16);
    w.column[i] = positionSlider(s, indexed("column", i), 88, top.column, 66, 17);
    if (i >= 3 && i <= 10)
        w.column[i]->setFocusPolicy(Qt::ClickFocus); // left out of Tab travel
    // Its list says each font's kind and size in words.
    w.font[i] = comboBox<FontBox>(s, name("font").constData(), 162, top.font, 73, 20, lists.fonts);
    w.height[i] = textField(s, name("height").constData(), 239, top.height, 27, 17,
                            initialText("height"), {false, 10}, Qt::AlignHCenter);
    const bool widthShifted = i >= 8 && i <= 10;
    w.width[i] = textField(s, name("width").constData(), widthShifted ? 270 : 271, top.width, 27,
                           17, initialText("width"), {false, 10}, Qt::AlignHCenter);
    w.sd[i] = textField(s, name("sd").constData(), 316, top.sd, 44, 17, initialText("sd"),
                        {false, 10}, Qt::AlignHCenter);
    const bool rotShifted = i == 0 || i == 8 || i == 12 || i == 13 || i == 17;
    w.rot[i] = comboBox(s, name("rot").constData(), rotShifted ? 378 : 379, top.rot, 56, 17,
                        lists.rotations, {true});
    w.msg[i] = textField(s, name("msg").constData(), 439, top.msg, 300, 17, initialText("msg"),
                         {false, 10});
    // Made after the text field so that, once shown, it lies over the field's right end.
    w.get_file[i] =
        button(s, name("get_file").constData(), 664, top.get_file, 100, 17, "get graphics", {true});
    w.get_file[i]->hide();
    w.inc[i] = textField(s, name("inc").constData(), 778, top.inc, 44, 17, QString(), {false, 11},
                         Qt::AlignHCenter);

    // The other controls of the row are named from the members' labels (createEditorWidgets).
    w.get_file[i]->setAccessibleName(rowAccessibleName("get graphics", i));
}

} // namespace

EditorWidgets createEditorWidgets(QWidget* surface, const QString& printerAddress)
{
    EditorWidgets widgets;
    createSettings(surface, widgets, printerAddress);
    createGridHeadings(surface);
    const GridLists lists{new QStringListModel(fontNames(), surface),
                          new QStringListModel(rotationList(), surface)};
    for (int i = 0; i < kRows; ++i)
        createGridRow(surface, widgets, i, lists);
    findMemberControls(surface, widgets);
    for (const model::LayoutMember& member : model::layoutMembers()) {
        for (int i = 0; i < member.records(); ++i) {
            QWidget* control = memberControl(widgets, member, i);
            if (!control)
                continue;
            applyInputRule(control, member.rule);
            // A row's controls say the member and the row; the settings have names of their
            // own (createSettings).
            if (member.perRow())
                control->setAccessibleName(rowAccessibleName(member.label, i));
        }
    }
    for (const model::WindowOnlyMember& member : model::windowOnlyMembers()) {
        if (member.per_row && member.row_text) {
            for (int i = 0; i < kRows; ++i)
                windowOnlyControl(widgets, member, i)
                    ->setAccessibleName(rowAccessibleName(member.label, i));
        }
    }
    return widgets;
}

QWidget* memberControl(const EditorWidgets& widgets, const model::LayoutMember& member, int row)
{
    return widgets.members.at(model::memberIndex(member)).at(member.perRow() ? row : 0);
}

QWidget* windowOnlyControl(const EditorWidgets& widgets, const model::WindowOnlyMember& member,
                           int row)
{
    const auto index = static_cast<std::size_t>(&member - model::windowOnlyMembers().data());
    return widgets.window_only_members.at(index).at(member.per_row ? row : 0);
}

void onEdited(QWidget* control, QObject* context, std::function<void()> handler)
{
    if (auto* field = qobject_cast<QLineEdit*>(control))
        QObject::connect(field, &QLineEdit::textChanged, context, [handler] { handler(); });
    else if (auto* box = qobject_cast<QComboBox*>(control))
        QObject::connect(box, &QComboBox::currentTextChanged, context, [handler] { handler(); });
    else if (auto* check = qobject_cast<QCheckBox*>(control))
        QObject::connect(check, &QCheckBox::toggled, context, [handler] { handler(); });
}

void setFittedCaption(QLabel* label, const QString& caption)
{
    label->setText(caption);
    const int width = label->contentsRect().width() - 2 * label->margin();
    shrinkUntilFits(label, [&](const QFont& font) {
        if (!label->wordWrap())
            return QFontMetrics(font).horizontalAdvance(caption) <= width;
        // A label that wraps must fit its longest word on a line and its lines in its height.
        const QRect lines =
            QFontMetrics(font).boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, caption);
        return lines.width() <= width && lines.height() <= label->contentsRect().height();
    });
}

void setFittedCaption(QAbstractButton* button, const QString& caption)
{
    button->setText(caption);
    // The size a button asks for holds its caption with the style's margins.
    shrinkUntilFits(button,
                    [&](const QFont&) { return button->sizeHint().width() <= button->width(); });
}

void showStatus(QLabel* status, const QString& message)
{
    // The line's lower edge stays above the grid's headings; a message that needs more lines
    // grows it upwards, over the lower edge of the preview, on the window's background.
    const int bottom = kStatusTop + kStatusHeight;
    status->setText(message);
    const int height = std::max(kStatusHeight, status->heightForWidth(status->width()));
    status->setGeometry(status->x(), bottom - height, status->width(), height);
    status->setAutoFillBackground(height > kStatusHeight);
    status->setToolTip(message);
    status->setAccessibleDescription(message);
}

void setKeyboardOrder(const EditorWidgets& w)
{
    std::vector<QWidget*> order;
    for (int i = 0; i < kRows; ++i) {
        order.insert(order.end(), {w.row[i], w.column[i], w.font[i], w.height[i], w.width[i],
                                   w.sd[i], w.rot[i], w.msg[i], w.get_file[i]});
    }
    order.insert(order.end(),
                 {w.dpi, w.twidth, w.tlength, w.command_pane, w.print_button, w.ip_address,
                  w.connect_button, w.clear_fields, w.copies, w.encoding, w.save, w.restore});
    order.insert(order.end(), w.inc.begin(), w.inc.end());
    order.push_back(w.usb);
    for (std::size_t k = 1; k < order.size(); ++k)
        QWidget::setTabOrder(order[k - 1], order[k]);
}

} // namespace ombrel::editor
