/*
 * Keeps the ticket's undo history in step with the edited layout. The constructor ties record to
 * both kinds of settled edit, and start sets where undo stops. Undo and redo go to the focused
 * text widget while it has its own edit, and otherwise to the history.
 */
#include "editor/history/ticket_undo.h"

#include "editor/common/edited_layout.h"
#include "editor/history/field_undo_keys.h"
#include "editor/history/text_edit_commands.h"

#include <QApplication>

namespace ombrel::editor {

TicketUndo::TicketUndo(EditedLayout& edited, LayoutHistory::Show show_step, QObject* parent)
    : QObject(parent), edited_(edited), history_(std::move(show_step))
{
    connect(&edited, &EditedLayout::passFinished, this, &TicketUndo::record);
    connect(&edited, &EditedLayout::editedWithoutPass, this, &TicketUndo::record);
}

void TicketUndo::watchFields(QObject* root)
{
    // Parented to this object, so the key watcher lives as long as the undo does.
    auto* keys = new FieldUndoKeys(this);
    keys->watch(root);
}

void TicketUndo::start()
{
    history_.reset(edited_.layout());
    emit recorded();
}

void TicketUndo::record()
{
    // Without this check, the writes a restore makes through the controls, or the ones made while
    // the window closes, would each become a step of their own.
    if (edited_.restoring.held() || edited_.closing.held())
        return;
    history_.record(edited_.layout());
    emit recorded();
}

void TicketUndo::undo()
{
    QWidget* focused = QApplication::focusWidget();
    if (hasOwnUndo(focused))
        applyTextEditCommand(focused, TextEditCommand::Undo);
    else
        history_.undo();
}

void TicketUndo::redo()
{
    QWidget* focused = QApplication::focusWidget();
    if (hasOwnRedo(focused))
        applyTextEditCommand(focused, TextEditCommand::Redo);
    else
        history_.redo();
}

} // namespace ombrel::editor
