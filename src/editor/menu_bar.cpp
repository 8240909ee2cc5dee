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
    item(file, "FilePrint", "Print", QKeySequence("Ctrl+P"))->setMenuRole(QAction::PreferencesRole);
    // The window connects it (print_queue_actions.cpp).
    item(file, "FileSendToQueue", QStringLiteral("Send to print queue\u2026"));
    separator(file, "UntitledSeparator");
    QAction* quit = item(file, "FileQuit", "&Quit", QKeySequence("Ctrl+Q"));
    quit->setMenuRole(QAction::QuitRole);
    // Quitting closes the window, which may ask first (a job still going out); closing the
    // last window ends the application.
    connect(quit, &QAction::triggered, this, [this] {
        if (QWidget* main = window(); main != this)
            main->close();
        else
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
    editItem(edit, "EditUndo", "&Undo", QKeySequence("Ctrl+Z"), TextEditCommand::Undo);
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
