#pragma once

class QWidget;

namespace ombrel::editor {

enum class TextEditCommand
{
    Undo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
};

// Applies a standard Edit menu command to the text of the widget that has keyboard focus
// (a text field, the command text area or an editable combo box); other widgets ignore it.
void applyTextEditCommand(QWidget* focusWidget, TextEditCommand command);

} // namespace ombrel::editor
