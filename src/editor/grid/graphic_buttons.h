#pragma once

#include "model/ticket_layout.h"

namespace ombrel::editor {

struct EditorWidgets;

// Shows each row's "get graphics" button as its kind asks, and notes it in `layout`: after a
// layout was written into the controls while their handlers held still (a restore, an undo
// step), a graphic row can always be given a picture.
void showGraphicButtonsByKind(EditorWidgets& widgets, model::TicketLayout& layout);

} // namespace ombrel::editor
