/*
 * Shows each row's get-file button only when that row's font is a graphic kind, and records the
 * same flag in the layout row.
 */
#include "editor/grid/graphic_buttons.h"

#include "editor/grid/editor_widgets.h"
#include "model/field_kind.h"

#include <QPushButton>

namespace ombrel::editor {

void showGraphicButtonsByKind(EditorWidgets& widgets, model::TicketLayout& layout)
{
    for (int i = 0; i < model::kFieldRowCount; ++i) {
        const bool graphic = model::isGraphicKind(layout.rows[i].font);
        widgets.get_file[i]->setVisible(graphic);
        layout.rows[i].get_file = graphic;
    }
}

} // namespace ombrel::editor
