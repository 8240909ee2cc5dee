/*
 * Builds the Help menu. One action opens a non-modal dialog that renders the command language
 * table from Markdown. The other hands a title and the about text to the message callback given at
 * construction. The dialog is found again by its object name under the parent widget, so a second
 * request raises the open one instead of making another.
 */
#include "editor/window/help_menu.h"

#include "command_language_table.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ombrel::editor {

HelpMenu::HelpMenu(ShowMessage showMessage, QWidget* parent)
    : QMenu(QStringLiteral("&Help"), parent), show_message_(std::move(showMessage))
{
    setObjectName(QStringLiteral("HelpMenu"));
    QAction* language = addAction(QStringLiteral("Command language"));
    language->setObjectName(QStringLiteral("HelpCommandLanguage"));
    language->setShortcut(QKeySequence::HelpContents);
    connect(language, &QAction::triggered, this, &HelpMenu::showCommandLanguage);
    QAction* about = addAction(QStringLiteral("About Ombrel"));
    about->setObjectName(QStringLiteral("HelpAbout"));
    // AboutRole lets Qt move this item into the application menu on platforms that have one.
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this,
            [this] { show_message_(QStringLiteral("About Ombrel"), aboutText()); });
}

QString HelpMenu::commandLanguage()
{
    return QString::fromUtf8(kCommandLanguageTable);
}

QString HelpMenu::aboutText()
{
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("Ombrel %1\n\nA ticket designer for network ticket printers that "
                          "take a plain-text command language.\n\nLicence: Apache License 2.0.")
        .arg(version.isEmpty() ? QStringLiteral("(version not known)") : version);
}

// Not modal: the table stays open beside the window while the ticket is edited.
void HelpMenu::showCommandLanguage()
{
    // Needs a parent widget: the search runs recursively over its children.
    if (auto* open = parentWidget()->findChild<QDialog*>(QStringLiteral("commandLanguage"))) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog = new QDialog(parentWidget());
    dialog->setObjectName(QStringLiteral("commandLanguage"));
    dialog->setWindowTitle(QStringLiteral("Printer command language"));
    // The dialog deletes itself on close, so the next lookup finds nothing and builds a fresh one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QTextBrowser(dialog);
    text->setObjectName(QStringLiteral("commandLanguageText"));
    text->setMarkdown(commandLanguage());
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    dialog->resize(900, 640);
    dialog->show();
}

} // namespace ombrel::editor
