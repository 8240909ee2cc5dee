#pragma once

#include <QAction>

namespace ombrel::editor {

class MainWindow;

// One row of the window's action table (MainWindow::actionTable, window_actions.cpp): a menu,
// a menu item or a separator, where it goes, the object name it is found by (from outside
// too: the tests find the items by it), its text and shortcut, what it does and where the
// window keeps it.
struct WindowActionRow
{
    enum class Kind
    {
        Menu,          // a menu of the menu bar
        Submenu,       // a menu inside a menu; its item has the menu's object name too
        Item,          // triggered
        CheckableItem, // toggled: checked or not
        Separator,
    };

    Kind kind;
    const char* menu; // the object name of the menu it goes in; none for a menu of the bar
    const char* object_name;
    const char* text = ""; // UTF-8
    const char* shortcut = "";
    QAction::MenuRole role = QAction::TextHeuristicRole;
    // What it does in the window, given an item's checked state; none for Print and the
    // reports, which do nothing.
    void (*slot)(MainWindow& window, bool checked) = nullptr;
    // The window's member that keeps the item (a submenu's item), for the window to change
    // it later; none when the window never does.
    QAction* MainWindow::*kept = nullptr;
};

} // namespace ombrel::editor
