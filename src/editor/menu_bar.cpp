#include "menu_bar.h"

#include "text_edit_commands.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace ombrel::editor {

namespace {

QAction* item(QMenu* menu, const char* name, const QString& caption,
              const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

void separator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

QAction* editItem(QMenu* menu, const char* name, const QString& caption,
                  const QKeySequence& shortcut, TextEditCommand command)
{
    QAction* action = item(menu, name, caption, shortcut);
    QObject::connect(action, &QAction::triggered, action,
                     [command] { applyTextEditCommand(QApplication::focusWidget(), command); });
    return action;
}

} // namespace

MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent)
{
    setObjectName("MenuBar1");
    createFileMenu();
    createEditMenu();
    createViewMenu();
}

void MenuBar::createFileMenu()
{
    QMenu* file = addMenu("&File");
    file->setObjectName("FileMenu");
    // The window connects the layout file items (file_menu_actions.cpp) and fills Open
    // Recent when it opens.
    item(file, "FileOpen", QStringLiteral("&Open\u2026"), QKeySequence("Ctrl+O"));
    QMenu* recent = file->addMenu(QStringLiteral("Open &Recent"));
    recent->setObjectName("FileOpenRecent");
    recent->menuAction()->setObjectName("FileOpenRecent");
    item(file, "FileSave", QStringLiteral("&Save"), QKeySequence("Ctrl+S"));
    item(file, "FileSaveAs", QStringLiteral("Save &As\u2026"), QKeySequence("Ctrl+Shift+S"));
    separator(file, "FileLayoutSeparator");
    item(file, "FilePrint", "Print", QKeySequence("Ctrl+P"))->setMenuRole(QAction::PreferencesRole);
    // The window connects it (print_queue_actions.cpp).
    item(file, "FileSendToQueue", QStringLiteral("Send to print queue\u2026"));
    // The window connects it (data_merge_actions.cpp).
    item(file, "FilePrintWithData", QStringLiteral("Print with data\u2026"));
    separator(file, "UntitledSeparator");
    QAction* quit = item(file, "FileQuit", "&Quit", QKeySequence("Ctrl+Q"));
    quit->setMenuRole(QAction::QuitRole);
    // Each window may stay open (it asks about unsaved changes first); the program ends
    // when every window has closed.
    connect(quit, &QAction::triggered, qApp, [] {
        QApplication::closeAllWindows();
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                return;
        }
        QCoreApplication::quit();
    });

    QMenu* reports = file->addMenu("Reports");
    reports->setObjectName("FileReports");
    reports->menuAction()->setObjectName("FileReports");
    item(reports, "ReportsInvoice", "Invoice");
    item(reports, "ReportsInventory", "Inventory");
}

void MenuBar::createEditMenu()
{
    QMenu* edit = addMenu("&Edit");
    edit->setObjectName("EditMenu");
    // Undo and redo act on the focused field's own edits while it has any, then on the
    // whole ticket; the window connects them (undo_actions.cpp).
    item(edit, "EditUndo", "&Undo", QKeySequence("Ctrl+Z"));
    item(edit, "EditRedo", "&Redo", QKeySequence("Ctrl+Shift+Z"));
    separator(edit, "UntitledMenu1");
    editItem(edit, "EditCut", "Cu&t", QKeySequence("Ctrl+X"), TextEditCommand::Cut);
    editItem(edit, "EditCopy", "&Copy", QKeySequence("Ctrl+C"), TextEditCommand::Copy);
    editItem(edit, "EditPaste", "&Paste", QKeySequence("Ctrl+V"), TextEditCommand::Paste);
    editItem(edit, "EditClear", "&Delete", {}, TextEditCommand::Delete);
    separator(edit, "UntitledMenu0");
    editItem(edit, "EditSelectAll", "Select &All", QKeySequence("Ctrl+A"),
             TextEditCommand::SelectAll);
}

void MenuBar::createViewMenu()
{
    QMenu* view = addMenu("&View");
    view->setObjectName("ViewMenu");
    // Checked: the preview area shows the printed ticket; the window connects it.
    item(view, "ViewPrintedTicket", "Printed ticket", QKeySequence("Ctrl+Shift+O"))
        ->setCheckable(true);
}

} // namespace ombrel::editor
