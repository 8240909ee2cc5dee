#pragma once

#include "editor/grid/editor_widgets.h"
#include "lint/finding.h"

#include <array>
#include <vector>

class QLabel;

namespace ombrel::editor {

// Marks the grid's rows that will print wrong: a red bar left of the row's slider, with the
// layout checks' words as its tooltip. Shown in both views of the preview area.
class RowMarks
{
public:
    RowMarks(QWidget* surface, const EditorWidgets& widgets);

    void show(const std::vector<lint::Finding>& findings);

private:
    std::array<QLabel*, model::kGeneratedRowCount> marks_{};
};

} // namespace ombrel::editor
