#pragma once

#include "editor/common/hold.h"
#include "model/ticket_layout.h"

#include <QObject>
#include <QString>

namespace ombrel::editor {

// The ticket layout being edited, shared by the window's rooms: the record the controls
// write into before their handlers run, the holds that keep handlers still, and the two
// requests every room may make of the window, a repaint and a word on the status line.
// The window owns it, runs the passes it asks for and says when one has finished.
class EditedLayout : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const model::TicketLayout& layout() const { return layout_; }
    model::TicketLayout& record() { return layout_; }

    // A restore is writing the layout: every editing handler does nothing.
    Hold restoring;
    // Many field texts are set at once: their handler makes no repaint request.
    Hold filling_texts;
    // A pass is running, or a handler that changes many controls makes one request of its
    // own when done: repaint requests are absorbed.
    Hold passes_held;
    // The window is being taken down: no handler runs.
    Hold closing;

    void requestRepaint() { emit repaintRequested(); }
    void say(const QString& message) { emit sayRequested(message); }
    // Called by the window once a pass's results are in it.
    void finishPass() { emit passFinished(); }
    // Called when a member whose edits make no pass of their own (the copies, the format,
    // USB) has changed.
    void noteEditWithoutPass() { emit editedWithoutPass(); }

signals:
    void repaintRequested();
    void sayRequested(const QString& message);
    // A generation pass has finished and its results are in the window.
    void passFinished();
    // A member whose edits make no pass has changed: the layout differs from the last pass's.
    void editedWithoutPass();

private:
    model::TicketLayout layout_;
};

} // namespace ombrel::editor
