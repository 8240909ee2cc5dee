#pragma once

#include "model/ticket_layout.h"

namespace ombrel::editor {

struct EditorWidgets;

// Raises the sliders' maximum where a position of `layout` lies above it. The limits stay as
// they were otherwise: a layout saved at 300 dots per inch or on a longer ticket keeps its
// positions in a window that started at 200, until the next edit of the resolution or the
// ticket size sets the limits anew.
void makeRoomForPositions(EditorWidgets& widgets, const model::TicketLayout& layout);

} // namespace ombrel::editor
