// The window's side of undo and redo: the edits of members that make no pass of their own
// are said to the rooms (the history records them), and a step is written back into the
// controls.

#include "editor/window/main_window.h"

#include "editor/grid/graphic_buttons.h"
#include "editor/grid/position_limits.h"
#include "editor/history/ticket_undo.h"
#include "editor/layout_files/layout_files_room.h"
#include "files/layout_file.h"
#include "model/layout_schema.h"
#include "model/window_only_members.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace ombrel::editor {

void MainWindow::bindHistory()
{
    // Members whose edits make no pass of their own are said as they change: the history
    // records them, the merge's totals follow them.
    const auto sayEdits = [this](QWidget* control) {
        onEdited(control, &edited_, [this] { edited_.noteEditWithoutPass(); });
    };
    for (const model::LayoutMember& member : model::layoutMembers()) {
        if (member.edit_makes_no_pass)
            sayEdits(memberControl(widgets_, member, 0));
    }
    for (const model::WindowOnlyMember& member : model::windowOnlyMembers()) {
        if (member.edit_makes_no_pass)
            sayEdits(windowOnlyControl(widgets_, member, 0));
    }
    undo_->watchFields(centralWidget());
    connect(undo_, &TicketUndo::recorded, files_, &LayoutFilesRoom::updateTitle);
}

// The demonstration ticket, as the window opened, is where undo stops.
void MainWindow::startHistory()
{
    files_->markUnchanged();
    undo_->start();
}

// Writes a step's layout into the controls as a restore does: the handlers hold still, the
// sliders make room for its positions, and one pass follows. The printer address stays.
void MainWindow::showLayoutStep(const model::TicketLayout& step)
{
    {
        const Hold::Scope restoring = restoring_.scope();
        makeRoomForPositions(widgets_, step);
        files::writeSavedMembers(step, writer_);
        for (int i = 0; i < model::kFieldRowCount; ++i)
            widgets_.inc[i]->setText(QString::fromStdString(step.rows[i].inc));
        // A graphic row can always be given a picture: its button follows its kind.
        showGraphicButtonsByKind(widgets_, layout_);
        widgets_.copies->setText(QString::fromStdString(step.copies));
        widgets_.usb->setChecked(step.usb);
        layout_.serial = step.serial;
        layout_.graphics = step.graphics;
        layout_.gwidth = step.gwidth;
        layout_.gheight = step.gheight;
    }
    requestRepaint();
    files_->updateTitle();
}

} // namespace ombrel::editor
