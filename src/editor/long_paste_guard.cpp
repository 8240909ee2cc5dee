/*
 * Watches one line edit for paste keys and, when the text after the paste would be longer than the
 * limit, gives that text to the callback and swallows the key press.
 */
#include "long_paste_guard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace ombrel::editor {

// The field is the guard's parent, so the guard is deleted with it.
LongPasteGuard::LongPasteGuard(QLineEdit* field, qsizetype limit, TooLong tooLong)
    : QObject(field), field_(field), limit_(limit), too_long_(std::move(tooLong))
{
    field->installEventFilter(this);
}

bool LongPasteGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != field_ || event->type() != QEvent::KeyPress || field_->isReadOnly() ||
        !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
        return QObject::eventFilter(watched, event);
    const QString pasted = QGuiApplication::clipboard()->text();
    const QString text = field_->text();
    // The paste replaces the selection, or goes in at the cursor.
    const qsizetype from =
        field_->hasSelectedText() ? field_->selectionStart() : field_->cursorPosition();
    const qsizetype replaced = field_->hasSelectedText() ? field_->selectedText().size() : 0;
    // Example: 10 characters with 4 selected and a 100-character paste make 106; with a limit of
    // 50 the paste is taken away.
    if (text.size() - replaced + pasted.size() <= limit_)
        return QObject::eventFilter(watched, event);
    too_long_(text.left(from) + pasted + text.mid(from + replaced));
    // Returning true keeps the key press from the field, so nothing is inserted.
    return true;
}

} // namespace ombrel::editor
