// Undo and redo of the whole ticket: every edit that settles (a pass, or a change of a
// setting that makes none) is recorded as a step; Edit > Undo and Redo undo the focused
// field's own typing first, then the ticket's steps.

#include "editor/window/main_window.h"

#include "editor/history/field_undo_keys.h"
#include "editor/history/text_edit_commands.h"

#include "files/layout_file.h"
#include "model/layout_schema.h"
#include "model/window_only_members.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace ombrel::editor {

void MainWindow::bindHistory()
{
    connect(this, &MainWindow::passFinished, this, &MainWindow::recordEdit);
    // Members whose edits make no pass of their own are recorded as they change.
    const auto recordEdits = [this](QWidget* control) {
        onEdited(control, this, [this] { recordEdit(); });
    };
    for (const model::LayoutMember& member : model::layoutMembers()) {
        if (member.edit_makes_no_pass)
            recordEdits(memberControl(widgets_, member, 0));
    }
    for (const model::WindowOnlyMember& member : model::windowOnlyMembers()) {
        if (member.edit_makes_no_pass)
            recordEdits(windowOnlyControl(widgets_, member, 0));
    }

    auto* keys = new FieldUndoKeys(this);
    keys->watch(centralWidget());
}

// The demonstration ticket, as the window opened, is where undo stops.
void MainWindow::startHistory()
{
    history_.reset(layout_);
    document_.markUnchanged(layout_);
    updateTitle();
}

void MainWindow::recordEdit()
{
    if (restoring_.held() || closing_.held())
        return;
    history_.record(layout_);
    updateTitle();
}

void MainWindow::undoEdit()
{
    QWidget* focused = QApplication::focusWidget();
    if (hasOwnUndo(focused))
        applyTextEditCommand(focused, TextEditCommand::Undo);
    else
        history_.undo();
}

void MainWindow::redoEdit()
{
    QWidget* focused = QApplication::focusWidget();
    if (hasOwnRedo(focused))
        applyTextEditCommand(focused, TextEditCommand::Redo);
    else
        history_.redo();
}

// Writes a step's layout into the controls as a restore does: the handlers hold still, the
// sliders make room for its positions, and one pass follows. The printer address stays.
void MainWindow::showLayoutStep(const model::TicketLayout& step)
{
    {
        const Hold::Scope restoring = restoring_.scope();
        makeRoomForPositions(step);
        files::writeSavedMembers(step, writer_);
        for (int i = 0; i < model::kFieldRowCount; ++i) {
            const model::FieldRow& row = step.rows[i];
            widgets_.inc[i]->setText(QString::fromStdString(row.inc));
            widgets_.get_file[i]->setVisible(row.get_file);
            layout_.rows[i].get_file = row.get_file;
        }
        widgets_.copies->setText(QString::fromStdString(step.copies));
        widgets_.usb->setChecked(step.usb);
        layout_.graphics = step.graphics;
        layout_.gwidth = step.gwidth;
        layout_.gheight = step.gheight;
    }
    requestRepaint();
    updateTitle();
}

} // namespace ombrel::editor
