/*
 * Runs the four row operations through the model's applyRowOperation and turns each success into
 * one named undo step. The step is named with the history first, then the new layout goes to
 * write_layout_, the selection moves to the row the result names, and the result's words go to the
 * status line. A failure writes nothing and says why. Context menus come from RowSelection's
 * menuRequested signal, which the constructor connects to showMenu.
 */
#include "editor/grid/row_commands.h"

#include "editor/common/edited_layout.h"
#include "editor/grid/row_selection.h"
#include "editor/history/layout_history.h"

#include <QMenu>

#include <array>
#include <string>

namespace ombrel::editor {

namespace {

// The order in which the context menu lists the operations.
constexpr std::array kOperations{model::RowOperation::Duplicate, model::RowOperation::MoveUp,
                                 model::RowOperation::MoveDown, model::RowOperation::Clear};

// The step's name in the Edit menu's Undo: "Duplicate row 3".
QString stepName(model::RowOperation operation, int row)
{
    switch (operation) {
    case model::RowOperation::Duplicate:
        return QStringLiteral("Duplicate row %1").arg(row + 1);
    case model::RowOperation::MoveUp:
        return QStringLiteral("Move row %1 up").arg(row + 1);
    case model::RowOperation::MoveDown:
        return QStringLiteral("Move row %1 down").arg(row + 1);
    case model::RowOperation::Clear:
        return QStringLiteral("Clear row %1").arg(row + 1);
    }
    // Reached only for a value outside the four cases; the history then gets an empty name, as for
    // an unnamed edit.
    return {};
}

} // namespace

QString rowOperationText(model::RowOperation operation)
{
    switch (operation) {
    case model::RowOperation::Duplicate:
        return QStringLiteral("Duplicate row");
    case model::RowOperation::MoveUp:
        return QStringLiteral("Move row up");
    case model::RowOperation::MoveDown:
        return QStringLiteral("Move row down");
    case model::RowOperation::Clear:
        return QStringLiteral("Clear row");
    }
    return {};
}

RowCommands::RowCommands(EditedLayout& edited, LayoutHistory& history, RowSelection& selection,
                         std::function<void(const model::TicketLayout&)> write_layout,
                         QObject* parent)
    : QObject(parent), edited_(edited), history_(history), selection_(selection),
      write_layout_(std::move(write_layout))
{
    // A right click on a row's number emits menuRequested, so each such click opens this menu.
    connect(&selection, &RowSelection::menuRequested, this, &RowCommands::showMenu);
}

bool RowCommands::run(model::RowOperation operation)
{
    // The selected row is handed on as it is, -1 included; applyRowOperation decides what to do
    // with it.
    return run(operation, selection_.row());
}

bool RowCommands::run(model::RowOperation operation, int row)
{
    // While a layout is being restored or the window closes, the operation is refused silently and
    // nothing is written.
    if (edited_.restoring.held() || edited_.closing.held())
        return false;
    // Filled with the reason when applyRowOperation gives no result.
    std::string why_not;
    const std::optional<model::RowOperationResult> result =
        model::applyRowOperation(edited_.layout(), operation, row, &why_not);
    if (!result) {
        // Example: a refused move gives "Move row up: " followed by the reason and a full stop.
        edited_.say(QStringLiteral("%1: %2.").arg(rowOperationText(operation),
                                                  QString::fromStdString(why_not)));
        return false;
    }
    // Named before the write, because nameNextStep names the next record, which the pass run by
    // write_layout_ leads to. The name also keeps this step from merging with the edits around it.
    history_.nameNextStep(stepName(operation, row));
    write_layout_(result->layout);
    // The result's row is selected, not `row`, so that after a move the selection follows the
    // content to its new row.
    selection_.select(result->row);
    edited_.say(QString::fromStdString(result->words));
    return true;
}

void RowCommands::showMenu(int row, QPoint global)
{
    // exec() blocks until an item is chosen or the menu closes; the menu and its actions live only
    // for this call.
    QMenu menu;
    menu.setObjectName(QStringLiteral("row_menu"));
    for (const model::RowOperation operation : kOperations) {
        QAction* item = menu.addAction(rowOperationText(operation));
        // `row` is captured, so the item works on the row the menu was opened for.
        connect(item, &QAction::triggered, this, [this, operation, row] { run(operation, row); });
    }
    menu.exec(global);
}

} // namespace ombrel::editor
