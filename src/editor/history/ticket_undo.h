#pragma once

#include "editor/history/layout_history.h"

#include <QObject>

namespace ombrel::editor {

class EditedLayout;

// Undo and redo of the whole ticket: every edit that settles (a pass, or a change of a member
// whose edits make no pass) is recorded as a step; Undo and Redo undo the focused field's own
// typing first, then the ticket's steps.
class TicketUndo : public QObject
{
    Q_OBJECT

public:
    // `show_step` writes a step's layout into the window's controls.
    TicketUndo(EditedLayout& edited, LayoutHistory::Show show_step, QObject* parent);

    // Lets Ctrl+Z reach the ticket from a text field under `root` that has nothing to undo.
    void watchFields(QObject* root);
    // The layout as it stands is where undo stops.
    void start();
    // Records the layout as it stands, unless a restore is writing it or the window closes.
    void record();
    void undo();
    void redo();

    LayoutHistory& history() { return history_; }

signals:
    // A step was recorded, or the layout as it stands became where undo stops.
    void recorded();

private:
    EditedLayout& edited_;
    LayoutHistory history_;
};

} // namespace ombrel::editor
