/*
 * Keeps one selected row index and shows it on the grid. The constructor creates a hidden band
 * behind the rows and a number label beside each row's text field. It filters the labels' mouse
 * events and follows the application's focus changes. A focus move into a row's control, or a
 * click on its number, goes through select(). select() unhighlights the old row, highlights the
 * new one, scrolls it into view and emits selected. A right click also emits menuRequested with
 * the screen point.
 */
#include "editor/grid/row_selection.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>

namespace ombrel::editor {

namespace {

// The band behind a selected row reaches from the row marks to the numbers.
constexpr int kBandLeft = 8;

// Walks up from `widget` through its parents and returns the first scroll area, or null when none
// encloses it.
QScrollArea* scrollAreaAround(QWidget* widget)
{
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    }
    return nullptr;
}

} // namespace

RowSelection::RowSelection(QWidget* surface, const EditorWidgets& widgets, QObject* parent)
    : QObject(parent), widgets_(widgets)
{
    band_ = new QWidget(surface);
    band_->setObjectName(QStringLiteral("row_highlight"));
    band_->setAutoFillBackground(true);
    QPalette bandPalette = band_->palette();
    bandPalette.setColor(QPalette::Window, QColor(0xCC, 0xDD, 0xF5));
    band_->setPalette(bandPalette);
    // Clicks pass through the band to the controls in front of it.
    band_->setAttribute(Qt::WA_TransparentForMouseEvents);
    band_->hide();

    for (int i = 0; i < model::kFieldRowCount; ++i) {
        auto* label = new QLabel(QString::number(i + 1), surface);
        label->setObjectName(QStringLiteral("row_number%1").arg(i));
        // Each number takes the top and height of its row's text field, at the fixed x between the
        // increments and the text.
        const QRect text = widgets.msg.at(static_cast<std::size_t>(i))->geometry();
        label->setGeometry(kRowNumberLeft, text.top(), kRowNumberWidth, text.height());
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(false);
        label->setToolTip(QStringLiteral("Row %1. Click to select it; right-click for its menu "
                                         "(duplicate, move up or down, clear).")
                              .arg(i + 1));
        label->setContextMenuPolicy(Qt::DefaultContextMenu);
        // The filter turns a left press into a selection and a context-menu event into a menu
        // request.
        label->installEventFilter(this);
        numbers_.at(static_cast<std::size_t>(i)) = label;
    }
    // Focus moving into a row's control selects that row. Focus moving anywhere else gives -1 from
    // rowOf and leaves the selection as it was.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (const int row = rowOf(now); row >= 0)
            select(row);
    });
}

int RowSelection::rowOf(const QWidget* control) const
{
    // A box's edit line has the focus for its box.
    for (int depth = 0; control != nullptr && depth < 3; ++depth) {
        // Checks all ten controls of every row. When none matches, it moves up to the parent, at
        // most three levels up. Example: a child of row 4's font control misses at depth 0 and
        // matches widgets_.font[4] at depth 1, giving 4.
        for (std::size_t i = 0; i < numbers_.size(); ++i) {
            const std::array<const QWidget*, 10> row{
                widgets_.row[i],      widgets_.column[i], widgets_.font[i], widgets_.height[i],
                widgets_.width[i],    widgets_.sd[i],     widgets_.rot[i],  widgets_.msg[i],
                widgets_.get_file[i], widgets_.inc[i]};
            if (std::find(row.begin(), row.end(), control) != row.end())
                return static_cast<int>(i);
        }
        control = control->parentWidget();
    }
    return -1;
}

void RowSelection::highlight(int row, bool on)
{
    // -1 stands for no row, so there is nothing to change.
    if (row < 0)
        return;
    QLabel* label = number(row);
    QFont font = label->font();
    font.setBold(on);
    label->setFont(font);
    label->setAutoFillBackground(on);
    QPalette palette = label->palette();
    // Turning the highlight off also turns off the background fill above, so the cleared Window
    // colour is not painted.
    palette.setColor(QPalette::Window, on ? QColor(0x00, 0x55, 0xD0) : QColor());
    palette.setColor(QPalette::WindowText, on ? QColor(Qt::white) : QColor(Qt::black));
    label->setPalette(palette);
    // Turning the highlight off leaves the band in place. select() hides it when no row follows;
    // otherwise the new row's highlight moves it.
    if (!on)
        return;
    // Behind the row's controls, from the font box's top over the height of one row.
    const auto i = static_cast<std::size_t>(row);
    const QRect font_box = widgets_.font[i]->geometry();
    // Example: a font box at y 200 with height 24 gives a band from x 8 to 838, at y 199, 26 high.
    band_->setGeometry(kBandLeft, font_box.top() - 1, kRowNumberLeft - kBandLeft,
                       font_box.height() + 2);
    band_->show();
    // Lowered beneath the surface's other children, so the row's controls paint over it.
    band_->lower();
}

void RowSelection::select(int row)
{
    // Any index outside 0 to kFieldRowCount - 1 counts as no selection.
    if (row < -1 || row >= model::kFieldRowCount)
        row = -1;
    // Selecting the same row again repaints nothing, scrolls nothing and emits no signal.
    if (row == row_)
        return;
    highlight(row_, false);
    row_ = row;
    highlight(row_, true);
    if (row_ < 0) {
        band_->hide();
    } else if (QScrollArea* area = scrollAreaAround(number(row_))) {
        // The text field is made visible first and the number second, so the number wins when both
        // cannot fit.
        area->ensureWidgetVisible(widgets_.msg[static_cast<std::size_t>(row_)]);
        area->ensureWidgetVisible(number(row_));
    }
    // Emitted after row_ is set, so a receiver that calls row() sees the new row.
    emit selected(row_);
}

void RowSelection::focusText(int row)
{
    // A row out of range moves no focus.
    if (row < 0 || row >= model::kFieldRowCount)
        return;
    QLineEdit* text = widgets_.msg[static_cast<std::size_t>(row)];
    text->setFocus(Qt::OtherFocusReason);
    text->selectAll();
}

bool RowSelection::eventFilter(QObject* watched, QEvent* event)
{
    // Events of objects other than the number labels pass on untouched.
    const auto found = std::find(numbers_.begin(), numbers_.end(), watched);
    if (found == numbers_.end())
        return QObject::eventFilter(watched, event);
    const int row = static_cast<int>(found - numbers_.begin());
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        select(row);
        // Consumed, so the label does nothing more with the press.
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        // Selects first, so the menu opens with its row already highlighted.
        select(row);
        emit menuRequested(row, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ombrel::editor
