/*
 * Routes the Edit menu's text commands to whichever text has the focus. A combo box is replaced by
 * its line edit, then a QLineEdit or a CommandPane gets the command through its overload of apply.
 * hasOwnUndo and hasOwnRedo say whether that text has a step of its own, which decides where
 * Ctrl+Z goes.
 */
#include "editor/history/text_edit_commands.h"

#include "editor/command_pane/command_pane.h"

#include <QComboBox>
#include <QLineEdit>

namespace ombrel::editor {

namespace {

// Each command maps to the QLineEdit call of the same meaning; del() removes the selection, or the
// character after the cursor when nothing is selected.
void apply(QLineEdit* field, TextEditCommand command)
{
    switch (command) {
    case TextEditCommand::Undo:
        field->undo();
        break;
    case TextEditCommand::Redo:
        field->redo();
        break;
    case TextEditCommand::Cut:
        field->cut();
        break;
    case TextEditCommand::Copy:
        field->copy();
        break;
    case TextEditCommand::Paste:
        field->paste();
        break;
    case TextEditCommand::Delete:
        field->del();
        break;
    case TextEditCommand::SelectAll:
        field->selectAll();
        break;
    }
}

// Redo does nothing for the pane, in line with hasOwnRedo, which gives false for any CommandPane.
void apply(CommandPane* area, TextEditCommand command)
{
    switch (command) {
    case TextEditCommand::Undo:
        area->undo();
        break;
    case TextEditCommand::Redo:
        break; // the pane keeps no redo
    case TextEditCommand::Cut:
        area->cut();
        break;
    case TextEditCommand::Copy:
        area->copy();
        break;
    case TextEditCommand::Paste:
        area->paste();
        break;
    case TextEditCommand::Delete:
        area->deleteSelection();
        break;
    case TextEditCommand::SelectAll:
        area->selectAll();
        break;
    }
}

QWidget* textOf(QWidget* focusWidget)
{
    // Only an editable combo box has a line edit. Any other widget comes back as it is, and no
    // overload below takes a combo box.
    if (auto* combo = qobject_cast<QComboBox*>(focusWidget); combo && combo->lineEdit())
        return combo->lineEdit();
    return focusWidget;
}

} // namespace

bool hasOwnUndo(QWidget* focusWidget)
{
    focusWidget = textOf(focusWidget);
    // A read-only field reports no undo, so Ctrl+Z reaches the menu even when the field holds
    // steps of its own.
    if (auto* field = qobject_cast<QLineEdit*>(focusWidget))
        return !field->isReadOnly() && field->isUndoAvailable();
    if (auto* area = qobject_cast<CommandPane*>(focusWidget))
        return area->isUndoAvailable();
    return false;
}

bool hasOwnRedo(QWidget* focusWidget)
{
    // Only a writable line edit can report a redo; a CommandPane, any other widget, or null gives
    // false.
    auto* field = qobject_cast<QLineEdit*>(textOf(focusWidget));
    return field != nullptr && !field->isReadOnly() && field->isRedoAvailable();
}

void applyTextEditCommand(QWidget* focusWidget, TextEditCommand command)
{
    focusWidget = textOf(focusWidget);
    // Any other widget, and null, gets no command.
    if (auto* field = qobject_cast<QLineEdit*>(focusWidget))
        apply(field, command);
    else if (auto* area = qobject_cast<CommandPane*>(focusWidget))
        apply(area, command);
}

} // namespace ombrel::editor
