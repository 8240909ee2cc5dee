#pragma once

#include "model/ticket_layout.h"

#include <QString>
#include <QUndoStack>

#include <functional>

namespace ombrel::editor {

// Undo and redo for the whole ticket: each step holds the layout before and after it. The
// window records the layout after every edit has settled (a pass has run, or a setting
// without a pass has changed); a layout equal to the last one records nothing. Consecutive
// edits of one and the same member (typing into one text, moving one slider) merge into
// one step. Undo and redo hand a whole layout back to the window, which writes it into
// its controls.
//
// The printer address is the connection's, not the ticket's: it takes no part.
class LayoutHistory
{
public:
    using Show = std::function<void(const model::TicketLayout&)>;

    explicit LayoutHistory(Show show);

    // Starts over from this layout, with nothing to undo.
    void reset(const model::TicketLayout& layout);
    // Records the layout as it stands, as a step of its own when `name` is given (a
    // restore, "clear fields") or the edit changed more than one member. Does nothing
    // before the first reset and while a step is being shown.
    void record(const model::TicketLayout& layout, const QString& name = {});
    // Gives the next recorded step this name, and keeps it from merging.
    void nameNextStep(const QString& name) { next_name_ = name; }
    // Everything recorded from here to endGesture() is one step of this name (a drag on the
    // ticket runs many passes, and is undone whole). Gestures do not nest.
    void beginGesture(const QString& name);
    void endGesture();

    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    void undo();
    void redo();
    // The name of the step that undo would take back; empty when there is none.
    QString undoText() const { return stack_.undoText(); }

    // The layout after the last step (as recorded, the address left out).
    const model::TicketLayout& current() const { return current_; }
    QUndoStack& stack() { return stack_; }

private:
    class Step;
    void show(const model::TicketLayout& layout);

    Show show_;
    QUndoStack stack_;
    model::TicketLayout current_;
    QString next_name_;
    // The gesture under way (0 for none) and its name; each gesture has a number of its own.
    int gesture_ = 0;
    int last_gesture_ = 0;
    QString gesture_name_;
    bool started_ = false;
    bool showing_ = false;
};

} // namespace ombrel::editor
