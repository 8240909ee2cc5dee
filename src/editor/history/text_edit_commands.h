#pragma once

class QWidget;

namespace ombrel::editor {

enum class TextEditCommand
{
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
};

// Applies a standard Edit menu command to the text of the widget that has keyboard focus
// (a text field, the command text area or an editable combo box); other widgets ignore it.
void applyTextEditCommand(QWidget* focusWidget, TextEditCommand command);

// True when the focused widget's text has an edit of its own to undo (to redo): then Undo
// (Redo) is that widget's, otherwise the ticket's.
bool hasOwnUndo(QWidget* focusWidget);
bool hasOwnRedo(QWidget* focusWidget);

} // namespace ombrel::editor
