// The window's action table: every menu, item and separator of its menu bar once, with what
// each item does and where the window keeps it. The menu bar is made from it, and the window
// connects and keeps the items by it.

#include "editor/window/main_window.h"

#include "editor/grid/row_commands.h"
#include "editor/history/ticket_undo.h"
#include "editor/numbering/numbering_room.h"
#include "editor/printed_view/printed_view_room.h"

#include "editor/data_merge/data_merge_room.h"
#include "editor/history/text_edit_commands.h"
#include "editor/layout_files/layout_files_room.h"
#include "editor/printing/printing_room.h"
#include "editor/window/menu_bar.h"

#include <QApplication>
#include <QMenuBar>

#include <iterator>
#include <string_view>

namespace ombrel::editor {

namespace {

using Kind = WindowActionRow::Kind;

// Each window may stay open (it asks about unsaved changes first); the program ends when every
// window has closed.
void quitProgram()
{
    // Each top-level window receives a close request; a window that refuses, for example when its
    // unsaved-changes question is cancelled, stays visible.
    QApplication::closeAllWindows();
    // If any top-level window is still visible, quitting stops here and the program keeps running.
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            return;
    }
    QCoreApplication::quit();
}

// The Edit menu's commands act on the text of whichever field has the keyboard focus.
template <TextEditCommand command> void editFocusedText(MainWindow&, bool)
{
    // Making the command a template argument turns each instantiation into a plain function
    // matching the row's slot pointer. The focused widget is passed on as it is, whether or not it
    // is a text field.
    applyTextEditCommand(QApplication::focusWidget(), command);
}

} // namespace

// The Edit menu's row items act on the row selected in the grid or on the ticket.
template <model::RowOperation operation> void MainWindow::runOnSelectedRow(MainWindow& window, bool)
{
    // As with the text commands, the template gives one slot-shaped function per operation. Being
    // a member, it can reach the window's row_commands_.
    window.row_commands_->run(operation);
}

// The same table drives both the MenuBar construction and connectWindowActions, and its order is
// the order of the menus and items.
std::span<const WindowActionRow> MainWindow::actionTable()
{
    // The table is built at compile time: captureless lambdas convert to the slot function
    // pointer, and kept is a pointer to member. Rows with no slot, such as Print and the Reports
    // items, are created but connected to nothing.
    static constexpr WindowActionRow kRows[] = {
        {.kind = Kind::Menu, .menu = nullptr, .object_name = "FileMenu", .text = "&File"},
        {.kind = Kind::Item,
         .menu = "FileMenu",
         .object_name = "FileOpen",
         .text = "&Open\u2026",
         .shortcut = "Ctrl+O",
         .slot = [](MainWindow& window, bool) { window.files_->restore(); }},
        // The window fills it when it opens (LayoutFilesRoom).
        {.kind = Kind::Submenu,
         .menu = "FileMenu",
         .object_name = "FileOpenRecent",
         .text = "Open &Recent",
         .kept = &MainWindow::open_recent_item_},
        {.kind = Kind::Item,
         .menu = "FileMenu",
         .object_name = "FileSave",
         .text = "&Save",
         .shortcut = "Ctrl+S",
         .slot = [](MainWindow& window, bool) { window.files_->saveToLayoutFile(); }},
        {.kind = Kind::Item,
         .menu = "FileMenu",
         .object_name = "FileSaveAs",
         .text = "Save &As\u2026",
         .shortcut = "Ctrl+Shift+S",
         .slot = [](MainWindow& window, bool) { window.files_->saveAs(); }},
        {.kind = Kind::Separator, .menu = "FileMenu", .object_name = "FileLayoutSeparator"},
        {.kind = Kind::Item,
         .menu = "FileMenu",
         .object_name = "FilePrint",
         .text = "Print",
         .shortcut = "Ctrl+P",
         .role = QAction::PreferencesRole},
        {.kind = Kind::Item,
         .menu = "FileMenu",
         .object_name = "FileSendToQueue",
         .text = "Send to print queue\u2026",
         .slot = [](MainWindow& window, bool) { window.printing_->sendToPrintQueue(); },
         .kept = &MainWindow::send_to_queue_item_},
        {.kind = Kind::Item,
         .menu = "FileMenu",
         .object_name = "FilePrintWithData",
         .text = "Print with data\u2026",
         .slot = [](MainWindow& window, bool) { window.merge_->open(); }},
        {.kind = Kind::Separator, .menu = "FileMenu", .object_name = "UntitledSeparator"},
        {.kind = Kind::Item,
         .menu = "FileMenu",
         .object_name = "FileQuit",
         .text = "&Quit",
         .shortcut = "Ctrl+Q",
         .role = QAction::QuitRole,
         .slot = [](MainWindow&, bool) { quitProgram(); }},
        {.kind = Kind::Submenu,
         .menu = "FileMenu",
         .object_name = "FileReports",
         .text = "Reports"},
        {.kind = Kind::Item,
         .menu = "FileReports",
         .object_name = "ReportsInvoice",
         .text = "Invoice"},
        {.kind = Kind::Item,
         .menu = "FileReports",
         .object_name = "ReportsInventory",
         .text = "Inventory"},

        {.kind = Kind::Menu, .menu = nullptr, .object_name = "EditMenu", .text = "&Edit"},
        // Undo and redo act on the focused field's own edits while it has any, then on the
        // whole ticket (TicketUndo).
        {.kind = Kind::Item,
         .menu = "EditMenu",
         .object_name = "EditUndo",
         .text = "&Undo",
         .shortcut = "Ctrl+Z",
         .slot = [](MainWindow& window, bool) { window.undo_->undo(); }},
        {.kind = Kind::Item,
         .menu = "EditMenu",
         .object_name = "EditRedo",
         .text = "&Redo",
         .shortcut = "Ctrl+Shift+Z",
         .slot = [](MainWindow& window, bool) { window.undo_->redo(); }},
        {.kind = Kind::Separator, .menu = "EditMenu", .object_name = "UntitledMenu1"},
        {.kind = Kind::Item,
         .menu = "EditMenu",
         .object_name = "EditCut",
         .text = "Cu&t",
         .shortcut = "Ctrl+X",
         .slot = editFocusedText<TextEditCommand::Cut>},
        {.kind = Kind::Item,
         .menu = "EditMenu",
         .object_name = "EditCopy",
         .text = "&Copy",
         .shortcut = "Ctrl+C",
         .slot = editFocusedText<TextEditCommand::Copy>},
        {.kind = Kind::Item,
         .menu = "EditMenu",
         .object_name = "EditPaste",
         .text = "&Paste",
         .shortcut = "Ctrl+V",
         .slot = editFocusedText<TextEditCommand::Paste>},
        {.kind = Kind::Item,
         .menu = "EditMenu",
         .object_name = "EditClear",
         .text = "&Delete",
         .slot = editFocusedText<TextEditCommand::Delete>},
        {.kind = Kind::Separator, .menu = "EditMenu", .object_name = "UntitledMenu0"},
        {.kind = Kind::Item,
         .menu = "EditMenu",
         .object_name = "EditSelectAll",
         .text = "Select &All",
         .shortcut = "Ctrl+A",
         .slot = editFocusedText<TextEditCommand::SelectAll>},
        // The selected row of the grid (RowCommands), each one step of the history.
        {.kind = Kind::Separator, .menu = "EditMenu", .object_name = "EditRowSeparator"},
        {.kind = Kind::Item,
         .menu = "EditMenu",
         .object_name = "EditDuplicateRow",
         .text = "D&uplicate row",
         .shortcut = "Ctrl+D",
         .slot = runOnSelectedRow<model::RowOperation::Duplicate>},
        {.kind = Kind::Item,
         .menu = "EditMenu",
         .object_name = "EditMoveRowUp",
         .text = "Move row u&p",
         .shortcut = "Ctrl+Shift+Up",
         .slot = runOnSelectedRow<model::RowOperation::MoveUp>},
        {.kind = Kind::Item,
         .menu = "EditMenu",
         .object_name = "EditMoveRowDown",
         .text = "Move row do&wn",
         .shortcut = "Ctrl+Shift+Down",
         .slot = runOnSelectedRow<model::RowOperation::MoveDown>},
        {.kind = Kind::Item,
         .menu = "EditMenu",
         .object_name = "EditClearRow",
         .text = "Clear ro&w",
         .slot = runOnSelectedRow<model::RowOperation::Clear>},
        {.kind = Kind::Separator, .menu = "EditMenu", .object_name = "EditNumberingSeparator"},
        // The serial's next number and step, and the shared counter (numbering/).
        {.kind = Kind::Item,
         .menu = "EditMenu",
         .object_name = "EditNumbering",
         .text = "&Numbering\u2026",
         .slot = [](MainWindow& window, bool) { window.numbering_room_->present(); }},

        {.kind = Kind::Menu, .menu = nullptr, .object_name = "ViewMenu", .text = "&View"},
        // Checked: the preview area shows the printed ticket.
        {.kind = Kind::CheckableItem,
         .menu = "ViewMenu",
         .object_name = "ViewPrintedTicket",
         .text = "Printed ticket",
         .shortcut = "Ctrl+Shift+O",
         .slot = [](MainWindow& window, bool checked) { window.showPrintedTicket(checked); },
         .kept = &MainWindow::printed_ticket_item_},
        // Fields dragged on the printed ticket snap to a grid of so many dots.
        {.kind = Kind::CheckableItem,
         .menu = "ViewMenu",
         .object_name = "ViewSnapToGrid",
         .text = "Snap to grid",
         .slot =
             [](MainWindow& window, bool checked) {
                 // Only the on/off state changes here; the snap distance already chosen is passed
                 // back unchanged.
                 window.printed_->setSnap(checked, window.printed_->choice().snap_dots);
             },
         .kept = &MainWindow::snap_item_},
        {.kind = Kind::Item,
         .menu = "ViewMenu",
         .object_name = "ViewSnapDistance",
         .text = "Snap distance\u2026",
         .slot = [](MainWindow& window, bool) { window.chooseSnapDistance(); }},
        {.kind = Kind::CheckableItem,
         .menu = "ViewMenu",
         .object_name = "ViewRulerMillimetres",
         .text = "Rulers in millimetres",
         .slot = [](MainWindow& window,
                    bool checked) { window.printed_->setRulerMillimetres(checked); },
         .kept = &MainWindow::ruler_millimetres_item_},
    };
    // A menu comes before what goes in it.
    static_assert([] {
        // This check runs at compile time. A row with no menu passes at once; any other row needs
        // an earlier Menu or Submenu row whose object name matches its menu. For example,
        // ReportsInvoice is satisfied by the FileReports submenu row above it.
        for (std::size_t i = 0; i < std::size(kRows); ++i) {
            bool found = kRows[i].menu == nullptr;
            for (std::size_t k = 0; k < i && !found; ++k) {
                found = (kRows[k].kind == Kind::Menu || kRows[k].kind == Kind::Submenu) &&
                        std::string_view(kRows[k].object_name) == kRows[i].menu;
            }
            // Moving an item above its menu stops the build, so MenuBar never looks up a parent
            // that has not been made yet.
            if (!found)
                return false;
        }
        return true;
    }());
    // The span views a static array, so it stays valid for the whole life of the program.
    return kRows;
}

// This runs once the menu bar built from actionTable is the window's menu bar, because items are
// looked up by object name among its descendants.
void MainWindow::connectWindowActions()
{
    for (const WindowActionRow& row : actionTable()) {
        // Menu rows find nothing here, since only their QMenu carries the name. A Submenu row
        // finds its menu action, which MenuBar names too.
        auto* item = menuBar()->findChild<QAction*>(QString::fromLatin1(row.object_name));
        if (item == nullptr)
            continue;
        // The found action is stored into the named member; for example, the FileOpenRecent row
        // fills open_recent_item_.
        if (row.kept != nullptr)
            this->*row.kept = item;
        if (row.slot == nullptr)
            continue;
        // Checkable items use toggled, which also fires when setChecked changes the state from
        // code. Other items use triggered, whose checked argument is false for a non-checkable
        // action.
        const auto signal =
            row.kind == Kind::CheckableItem ? &QAction::toggled : &QAction::triggered;
        // The lambda holds a copy of the function pointer. With the window as context object, the
        // connection ends when the window is destroyed.
        connect(item, signal, this,
                [this, slot = row.slot](bool checked) { slot(*this, checked); });
    }
}

} // namespace ombrel::editor
