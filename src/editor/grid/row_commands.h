#pragma once

#include "model/row_operations.h"
#include "model/ticket_layout.h"

#include <QObject>
#include <QPoint>

#include <functional>

namespace ombrel::editor {

class EditedLayout;
class LayoutHistory;
class RowSelection;

// Duplicate, move up, move down and clear the selected row, from the Edit menu or a row's
// context menu: the layout changes in the core (model/row_operations.h), the window writes
// it into its controls as an undo step is written, and the history keeps it as one step of
// its own. The selection follows the row's content.
class RowCommands : public QObject
{
    Q_OBJECT

public:
    // `write_layout` writes a whole layout into the controls and runs one pass.
    RowCommands(EditedLayout& edited, LayoutHistory& history, RowSelection& selection,
                std::function<void(const model::TicketLayout&)> write_layout, QObject* parent);

    // On the selected row; says on the status line what it did or why it did nothing.
    bool run(model::RowOperation operation);
    bool run(model::RowOperation operation, int row);
    // The row's context menu at a point of the screen.
    void showMenu(int row, QPoint global);

private:
    EditedLayout& edited_;
    LayoutHistory& history_;
    RowSelection& selection_;
    std::function<void(const model::TicketLayout&)> write_layout_;
};

// The menu text of an operation: "Duplicate row", "Move row up", ...
QString rowOperationText(model::RowOperation operation);

} // namespace ombrel::editor
