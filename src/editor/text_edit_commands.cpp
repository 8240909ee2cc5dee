/*
 * Sends an Edit menu command to whichever text widget has focus. An editable combo box is first
 * replaced by its line edit. The command then goes to a QLineEdit or to the CommandPane through
 * the matching overload. Any other widget, and a null pointer, is left untouched because both
 * casts fail.
 */
#include "text_edit_commands.h"

#include "command_pane.h"

#include <QComboBox>
#include <QLineEdit>

namespace ombrel::editor {

namespace {

void apply(QLineEdit* field, TextEditCommand command)
{
    switch (command) {
    case TextEditCommand::Undo:
        field->undo();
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
        // QLineEdit::del removes the selection, or the character right of the cursor when nothing
        // is selected.
        field->del();
        break;
    case TextEditCommand::SelectAll:
        field->selectAll();
        break;
    }
}

void apply(CommandPane* area, TextEditCommand command)
{
    switch (command) {
    case TextEditCommand::Undo:
        area->undo();
        break;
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

} // namespace

void applyTextEditCommand(QWidget* focusWidget, TextEditCommand command)
{
    // A combo box that is not editable has no line edit, so focusWidget stays the combo box
    // itself.
    if (auto* combo = qobject_cast<QComboBox*>(focusWidget); combo && combo->lineEdit())
        focusWidget = combo->lineEdit();
    if (auto* field = qobject_cast<QLineEdit*>(focusWidget))
        apply(field, command);
    else if (auto* area = qobject_cast<CommandPane*>(focusWidget))
        apply(area, command);
}

} // namespace ombrel::editor
