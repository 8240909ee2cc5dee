/*
 * Raises every row and column slider's maximum to the largest row or column position found in a
 * layout, and leaves a maximum that is already high enough as it is.
 */
#include "editor/grid/position_limits.h"

#include "editor/grid/editor_widgets.h"

#include <QSlider>

#include <algorithm>

namespace ombrel::editor {

namespace {

// `position` points at an int member of FieldRow, so one body serves rows and columns. Example:
// positions 120, 340 and 90 with maximum 300 give each slider 340.
template <typename Rows>
void makeRoomFor(const Rows& rows, int model::FieldRow::*position,
                 const GridColumn<QSlider>& sliders)
{
    int largest = 0;
    for (const model::FieldRow& row : rows)
        largest = std::max(largest, row.*position);
    for (QSlider* slider : sliders) {
        if (slider->maximum() < largest)
            slider->setMaximum(largest);
    }
}

} // namespace

void makeRoomForPositions(EditorWidgets& widgets, const model::TicketLayout& layout)
{
    makeRoomFor(layout.rows, &model::FieldRow::row, widgets.row);
    makeRoomFor(layout.rows, &model::FieldRow::column, widgets.column);
}

} // namespace ombrel::editor
