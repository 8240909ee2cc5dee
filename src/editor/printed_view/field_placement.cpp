/*
 * Turns the canvas's press, drag, release and nudge signals into row positions. A press picks the
 * field under the pointer and records where the drag began. A drag past the start distance opens
 * one history gesture and moves the row from that start by the pointer's travel. The release
 * closes the gesture. Nudges move the selected row from where it stands now. Every move ends in
 * moveTo, which writes the row's two sliders while passes are held and then asks for a single
 * repaint.
 */
#include "editor/printed_view/field_placement.h"

#include "editor/common/edited_layout.h"
#include "editor/grid/editor_widgets.h"
#include "editor/grid/row_selection.h"
#include "editor/history/layout_history.h"
#include "editor/printed_view/printed_ticket_canvas.h"

#include <QApplication>
#include <QSlider>

#include <cmath>

namespace ombrel::editor {

namespace {

int snapped(int value, int snap)
{
    if (snap <= 0)
        return value;
    // Rounds to the nearest multiple, halves away from zero: value 37 with snap 10 gives 3.7,
    // rounded to 4, so 40; value -15 gives -1.5, rounded to -2, so -20.
    return static_cast<int>(std::lround(static_cast<double>(value) / snap)) * snap;
}

} // namespace

QPoint draggedPosition(QPoint start, QPointF delta, int snap)
{
    // The travel is rounded and added first, then the sum is snapped, not the travel: start 103,
    // travel 9.6, snap 10 gives 113, then 110.
    const QPoint moved(start.x() + static_cast<int>(std::lround(delta.x())),
                       start.y() + static_cast<int>(std::lround(delta.y())));
    return {snapped(moved.x(), snap), snapped(moved.y(), snap)};
}

FieldPlacement::FieldPlacement(EditedLayout& edited, const EditorWidgets& widgets,
                               LayoutHistory& history, RowSelection& selection,
                               PrintedTicketCanvas* canvas, QObject* parent)
    : QObject(parent), edited_(edited), widgets_(widgets), history_(history), selection_(selection),
      canvas_(canvas)
{
    connect(canvas, &PrintedTicketCanvas::pressedAt, this, &FieldPlacement::press);
    connect(canvas, &PrintedTicketCanvas::draggedTo, this, &FieldPlacement::drag);
    connect(canvas, &PrintedTicketCanvas::released, this, &FieldPlacement::release);
    connect(canvas, &PrintedTicketCanvas::nudged, this, &FieldPlacement::nudge);
    connect(canvas, &PrintedTicketCanvas::activated, this,
            [this] { selection_.focusText(selection_.row()); });
    connect(&selection, &RowSelection::selected, canvas, &PrintedTicketCanvas::setSelectedRow);
}

void FieldPlacement::press(QPointF dots)
{
    const int row = canvas_->fieldAt(dots);
    selection_.select(row);
    // A press on bare ticket leaves no drag, so the moves and the release that follow do nothing.
    drag_.reset();
    if (row < 0)
        return;
    const model::FieldRow& field = edited_.layout().rows.at(static_cast<std::size_t>(row));
    // The row's position is kept from the press, so each drag step moves from it and not from the
    // last step, and rounding never builds up.
    drag_ = Drag{row, dots, field.row, field.column, false};
}

void FieldPlacement::drag(QPointF dots, Qt::KeyboardModifiers modifiers)
{
    if (!drag_)
        return;
    // The distance is measured on the screen: a click that trembles moves nothing.
    const QPointF delta = dots - drag_->from;
    if (!drag_->moving) {
        // The travel is in ticket dots; the scale turns it into screen pixels, so at scale 2 a
        // travel of 3 dots counts as 6 pixels.
        if ((delta * canvas_->scale()).manhattanLength() < QApplication::startDragDistance())
            return;
        drag_->moving = true;
        // The gesture opens only once the drag really moves, so a plain click adds no history
        // step; release closes it.
        history_.beginGesture(QStringLiteral("Move row %1").arg(drag_->row + 1));
    }
    // Holding Alt turns snapping off for this step only.
    const int snap = modifiers & Qt::AltModifier ? 0 : snap_dots_;
    const QPoint to = draggedPosition(QPoint(drag_->across, drag_->down), delta, snap);
    moveTo(drag_->row, to.y(), to.x());
}

void FieldPlacement::release()
{
    if (drag_ && drag_->moving)
        history_.endGesture();
    drag_.reset();
}

void FieldPlacement::nudge(int across, int down)
{
    const int row = selection_.row();
    if (row < 0 || row >= model::kFieldRowCount)
        return;
    const model::FieldRow& field = edited_.layout().rows.at(static_cast<std::size_t>(row));
    moveTo(row, field.row + down, field.column + across);
}

void FieldPlacement::moveTo(int row, int down, int across)
{
    if (edited_.restoring.held())
        return;
    const auto i = static_cast<std::size_t>(row);
    QSlider* downSlider = widgets_.row[i];
    QSlider* acrossSlider = widgets_.column[i];
    // The sliders keep the position within their limits, as they do for a user's edit.
    if (downSlider->value() == std::clamp(down, downSlider->minimum(), downSlider->maximum()) &&
        acrossSlider->value() ==
            std::clamp(across, acrossSlider->minimum(), acrossSlider->maximum()))
        return;
    {
        // Both sliders, then one pass.
        const Hold::Scope batch = edited_.passes_held.scope();
        // With passes held, neither setValue makes a pass of its own; the repaint below is the one
        // pass.
        downSlider->setValue(down);
        acrossSlider->setValue(across);
    }
    edited_.requestRepaint();
}

} // namespace ombrel::editor
