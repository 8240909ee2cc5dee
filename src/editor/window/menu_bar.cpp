/*
 * Builds the menu bar from the window's action table, taking the rows in order. Each Menu or
 * Submenu it creates is kept in a hash under its object name, so later rows can find their parent
 * by name. Every menu, action and separator gets the row's object name, which is how the window
 * later finds and connects the items.
 */
#include "editor/window/menu_bar.h"

#include <QAction>
#include <QHash>
#include <QMenu>

namespace ombrel::editor {

MenuBar::MenuBar(std::span<const WindowActionRow> rows, QWidget* parent) : QMenuBar(parent)
{
    setObjectName("MenuBar1");
    // A row's parent menu has to appear earlier in rows than the row itself, because the lookup
    // only sees menus that have already been made.
    QHash<QString, QMenu*> menus;
    for (const WindowActionRow& row : rows) {
        const QString name = QString::fromLatin1(row.object_name);
        const QString text = QString::fromUtf8(row.text);
        // This is null for top-level Menu rows, which name no parent.
        QMenu* menu = row.menu == nullptr ? nullptr : menus.value(QString::fromLatin1(row.menu));
        switch (row.kind) {
        case WindowActionRow::Kind::Menu:
            menus[name] = addMenu(text);
            menus[name]->setObjectName(name);
            break;
        case WindowActionRow::Kind::Submenu:
            menus[name] = menu->addMenu(text);
            menus[name]->setObjectName(name);
            // The submenu's own action takes the name as well, so findChild<QAction*> on the bar
            // can find it; a QMenu is not a QAction.
            menus[name]->menuAction()->setObjectName(name);
            break;
        case WindowActionRow::Kind::Item:
        case WindowActionRow::Kind::CheckableItem: {
            QAction* item = menu->addAction(text);
            item->setObjectName(name);
            // An empty shortcut string gives an empty QKeySequence, which means the item has no
            // shortcut.
            item->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
            item->setMenuRole(row.role);
            item->setCheckable(row.kind == WindowActionRow::Kind::CheckableItem);
            break;
        }
        case WindowActionRow::Kind::Separator:
            menu->addSeparator()->setObjectName(name);
            break;
        }
    }
}

} // namespace ombrel::editor
