// The window's side of designing on the printed ticket: the row selection beside the grid,
// the row operations and their menus, the moving of fields on the ticket, and the View
// menu's snapping and rulers.

#include "editor/window/main_window.h"

#include "editor/grid/row_commands.h"
#include "editor/grid/row_selection.h"
#include "editor/history/ticket_undo.h"
#include "editor/printed_view/printed_view_room.h"
#include "editor/window/ticket_surface.h"

#include <QAction>
#include <QPushButton>

#include <array>

namespace ombrel::editor {

namespace {

// The distances a field may snap to, in dots.
constexpr std::array kSnapDistances{5, 10, 20, 25, 50};

} // namespace

void MainWindow::createDesignTools()
{
    selection_ = new RowSelection(surface_, widgets_, this);
    row_commands_ = new RowCommands(
        edited_, undo_->history(), *selection_,
        [this](const model::TicketLayout& layout) { showLayoutStep(layout); }, this);
    printed_->placeFields(edited_, undo_->history(), *selection_);
}

void MainWindow::chooseSnapDistance()
{
    QStringList answers;
    for (const int dots : kSnapDistances)
        answers << QStringLiteral("%1 dots").arg(dots);
    answers << QStringLiteral("Cancel");
    const PrintedViewChoice now = printed_->choice();
    const std::optional<int> answer = dialogs_.askQuestion(
        this, QStringLiteral("Snap distance"),
        QStringLiteral("A field dragged on the printed ticket snaps to multiples of this "
                       "distance (Alt held: no snapping). Now %1 dots.")
            .arg(now.snap_dots),
        answers);
    if (!answer || *answer < 0 || *answer >= static_cast<int>(kSnapDistances.size()))
        return;
    printed_->setSnap(true, kSnapDistances.at(static_cast<std::size_t>(*answer)));
    snap_item_->setChecked(true);
}

} // namespace ombrel::editor
