/*
 * Puts the editor's dialog interface on Qt's standard modal dialogs and message boxes. Each method
 * blocks until the user answers, then turns that answer into a plain result. An empty file name or
 * a cancelled choice becomes std::nullopt, and a rejected print dialog becomes false. Any
 * unsaved-changes answer other than Save or Discard becomes Cancel. Nothing is kept between calls.
 */
#include "qt_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace ombrel::editor {

std::optional<QString> QtDialogs::openFileName(QWidget* parent, const QString& filterText)
{
    // The filter texts the window passes ("text/bmp/pcx", "text/plain") name no file
    // pattern, so they serve as the dialog's title; a layout's dialog offers layout files
    // first, every other dialog every file.
    const QString filter = filterText == QLatin1String(kLayoutFilterText)
                               ? QString::fromLatin1(kLayoutFileFilter)
                               : QString();
    const QString name = QFileDialog::getOpenFileName(parent, filterText, QString(), filter);
    // An empty name is what the dialog returns when it is closed without choosing, so it means the
    // user cancelled.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> QtDialogs::saveFileName(QWidget* parent, const QString& defaultName)
{
    // Only layouts are saved.
    const QString name = QFileDialog::getSaveFileName(parent, QString(), defaultName,
                                                      QString::fromLatin1(kLayoutFileFilter));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

bool QtDialogs::confirmPrint(QPrinter& printer)
{
    // The dialog edits the caller's printer in place, so once it is accepted the chosen settings
    // are already in `printer`.
    QPrintDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::showError(QWidget* parent, const QString& title, const QString& message)
{
    QMessageBox::warning(parent, title, message);
}

std::optional<int> QtDialogs::chooseItem(QWidget* parent, const QString& title,
                                         const QString& label, const QStringList& items)
{
    bool chosen = false;
    // The current entry starts at index 0, and editable is false, so the user can only pick one of
    // the given items.
    const QString item = QInputDialog::getItem(parent, title, label, items, 0, false, &chosen);
    // getItem returns the current text even when it is cancelled, so the ok flag is checked as
    // well as whether the text is in the list.
    if (!chosen || !items.contains(item))
        return std::nullopt;
    // If the list has the same text twice, indexOf gives the index of its first occurrence.
    return static_cast<int>(items.indexOf(item));
}

void QtDialogs::showMessage(QWidget* parent, const QString& title, const QString& message)
{
    QMessageBox::information(parent, title, message);
}

} // namespace ombrel::editor

namespace ombrel::editor {

UnsavedAnswer QtDialogs::askUnsavedChanges(QWidget* parent, const QString& action)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unsaved changes"),
                    QStringLiteral("The layout has changes that are not saved."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(QStringLiteral("Save them before %1?").arg(action));
    // Save is the default button, so Enter saves; closing the box by any other answer reaches the
    // default branch and cancels.
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return UnsavedAnswer::Save;
    case QMessageBox::Discard:
        return UnsavedAnswer::Discard;
    default:
        return UnsavedAnswer::Cancel;
    }
}

} // namespace ombrel::editor
