/*
 * Catches the three ways a paste reaches a line edit: the paste key, a middle-button selection
 * paste, and the context menu's Paste. When the field's text after the paste would be longer than
 * the limit, the paste is swallowed and the callback gets that longer text instead. Pastes within
 * the limit go through as usual.
 */
#include "editor/grid/long_paste_guard.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace ombrel::editor {

// Being the field's child, the guard is destroyed with the field.
LongPasteGuard::LongPasteGuard(QLineEdit* field, qsizetype limit, TooLong tooLong)
    : QObject(field), field_(field), limit_(limit), too_long_(std::move(tooLong))
{
    field->installEventFilter(this);
}

bool LongPasteGuard::eventFilter(QObject* watched, QEvent* event)
{
    // Read-only fields and any other watched object pass through untouched.
    if (watched != field_ || field_->isReadOnly())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            return tookTooLongPaste(QClipboard::Clipboard, std::nullopt);
        break;
    case QEvent::MouseButtonRelease: {
        // The middle button pastes the selection where it is released, on systems that
        // have one.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection())
            return tookTooLongPaste(QClipboard::Selection,
                                    field_->cursorPositionAt(mouse->position().toPoint()));
        break;
    }
    case QEvent::ContextMenu: {
        // The field's own menu, with its Paste item going through the same bound.
        QMenu* menu = field_->createStandardContextMenu();
        for (QAction* action : menu->actions()) {
            // disconnect succeeds only for the action wired to paste, so only the Paste item is
            // rewired.
            if (disconnect(action, &QAction::triggered, field_, &QLineEdit::paste))
                connect(action, &QAction::triggered, field_, [this] {
                    if (!tookTooLongPaste(QClipboard::Clipboard, std::nullopt))
                        field_->paste();
                });
        }
        // Returning true below keeps the field from opening its own menu, and this one frees
        // itself once closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool LongPasteGuard::tookTooLongPaste(QClipboard::Mode mode, std::optional<int> at)
{
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    const QString text = field_->text();
    // A paste replaces the selection, or goes in at the cursor (or where the middle button
    // was released).
    const bool replacing = !at && field_->hasSelectedText();
    const qsizetype from = at          ? *at
                           : replacing ? field_->selectionStart()
                                       : field_->cursorPosition();
    const qsizetype replaced = replacing ? field_->selectedText().size() : 0;
    // For example, with 10 units of text, 3 of them selected, a 5-unit paste and a limit of 12,
    // the result is 10 - 3 + 5 = 12, so the field pastes as usual.
    if (text.size() - replaced + pasted.size() <= limit_)
        return false;
    // The callback gets the text the field would have held after the paste.
    too_long_(text.left(from) + pasted + text.mid(from + replaced));
    return true;
}

} // namespace ombrel::editor
