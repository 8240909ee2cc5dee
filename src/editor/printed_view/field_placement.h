#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>

#include <optional>

namespace ombrel::editor {

class EditedLayout;
struct EditorWidgets;
class LayoutHistory;
class PrintedTicketCanvas;
class RowSelection;

// Picks and moves fields on the printed ticket: a press selects the field under the pointer
// (the grid follows), a drag moves the selected field and the arrow keys nudge it. A new
// position goes through the row's sliders as a user's edit would, so the sliders' limits
// hold and the pass runs as for any edit; a whole drag is one step of the history. While
// snapping is on, a dragged field's position goes to the nearest multiple of the snap
// distance, unless Alt is held.
class FieldPlacement : public QObject
{
    Q_OBJECT

public:
    FieldPlacement(EditedLayout& edited, const EditorWidgets& widgets, LayoutHistory& history,
                   RowSelection& selection, PrintedTicketCanvas* canvas, QObject* parent);

    // Dots a dragged position snaps to; 0 leaves it where the pointer puts it.
    void setSnapDots(int dots) { snap_dots_ = dots < 0 ? 0 : dots; }
    int snapDots() const { return snap_dots_; }

    // Moves the selected row's field by so many dots, as one edit.
    void nudge(int across, int down);

private:
    void press(QPointF dots);
    void drag(QPointF dots, Qt::KeyboardModifiers modifiers);
    void release();
    // Writes a position into the row's sliders; one pass follows.
    void moveTo(int row, int down, int across);

    EditedLayout& edited_;
    const EditorWidgets& widgets_;
    LayoutHistory& history_;
    RowSelection& selection_;
    PrintedTicketCanvas* canvas_;
    int snap_dots_ = 0;

    // A drag under way: where it started, on the ticket and in the row's position.
    struct Drag
    {
        int row = -1;
        QPointF from;
        int down = 0;
        int across = 0;
        bool moving = false; // past the distance that tells a drag from a click
    };
    std::optional<Drag> drag_;
};

// The position a dragged field takes: `start` moved by `delta`, snapped to multiples of
// `snap` dots when `snap` > 0.
QPoint draggedPosition(QPoint start, QPointF delta, int snap);

} // namespace ombrel::editor
