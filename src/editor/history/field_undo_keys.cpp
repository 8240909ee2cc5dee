/*
 * Installs this object as an event filter on every line edit under a root. On each
 * ShortcutOverride it checks whether the key is Undo or Redo and whether the field has a step of
 * its own to take.
 */
#include "editor/history/field_undo_keys.h"

#include "editor/history/text_edit_commands.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace ombrel::editor {

void FieldUndoKeys::watch(QObject* root)
{
    for (QLineEdit* field : root->findChildren<QLineEdit*>())
        field->installEventFilter(this);
}

bool FieldUndoKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Only the override query is looked at; every other event, key presses included, passes on.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* field = qobject_cast<QWidget*>(watched);
    const bool undoKey = key->matches(QKeySequence::Undo);
    const bool redoKey = key->matches(QKeySequence::Redo);
    // Left unaccepted, the shortcut goes to the menu item.
    if ((undoKey && !hasOwnUndo(field)) || (redoKey && !hasOwnRedo(field)))
        return true;
    // Any other key, and any undo or redo the field can take itself, is left to the field's usual
    // handling.
    return false;
}

} // namespace ombrel::editor
