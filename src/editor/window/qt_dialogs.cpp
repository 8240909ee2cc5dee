/*
 * Implements Dialogs with Qt's standard file, print, input and message boxes. The file dialogs
 * open in the folder the settings remember for their kind: open layout, save layout or graphic.
 * Once a name is picked, that name is passed back to the settings for the same kind. Without
 * settings they start in Qt's default folder and store nothing. Choice and question dialogs return
 * the index of the picked entry, or nullopt when the user backs out.
 */
#include "editor/window/qt_dialogs.h"

#include "editor/graphics/conversion_dialog.h"
#include "editor/window/editor_settings.h"

#include <QFileDialog>
#include <QImageReader>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace ombrel::editor {

namespace {

using Folder = EditorSettings::Folder;

// Returns an empty string when there are no settings or no folder is kept; the dialog then uses
// its own default directory.
QString keptFolder(const EditorSettings* settings, Folder which)
{
    if (!settings)
        return {};
    return settings->folder(which).value_or(QString());
}

// Qt file dialogs return an empty name on cancel, and that becomes nullopt. Only a real pick is
// recorded in the settings.
std::optional<QString> picked(EditorSettings* settings, Folder which, const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    if (settings)
        settings->setFolderOf(which, name);
    return name;
}

// "Pictures (*.bmp *.pcx *.png ...)": the formats a graphic row takes as they are or
// converts.
QString pictureFilter()
{
    // bmp and pcx always come first, even if the image reader does not list them. The contains
    // check keeps a format the reader also reports, such as bmp, from appearing twice.
    QStringList patterns{QStringLiteral("*.bmp"), QStringLiteral("*.pcx")};
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format);
        if (!patterns.contains(pattern))
            patterns << pattern;
    }
    // With the reader offering only png, this gives "Pictures (*.bmp *.pcx *.png);;All files (*)".
    return QStringLiteral("Pictures (%1);;All files (*)").arg(patterns.join(' '));
}

} // namespace

std::optional<QString> QtDialogs::openFileName(QWidget* parent, const QString& filterText)
{
    // The filter texts the window passes ("text/bmp/pcx", "text/plain") name no file
    // pattern, so they serve as the dialog's title; a layout's dialog offers layout files
    // first, every other dialog every file.
    const QString filter = filterText == QLatin1String(kLayoutFilterText)
                               ? QString::fromLatin1(kLayoutFileFilter)
                               : QString();
    // The OpenLayout folder is read and written whatever the filter text is, so a plain-text pick
    // also moves where layouts open.
    return picked(settings_, Folder::OpenLayout,
                  QFileDialog::getOpenFileName(parent, filterText,
                                               keptFolder(settings_, Folder::OpenLayout), filter));
}

std::optional<QString> QtDialogs::saveFileName(QWidget* parent, const QString& defaultName)
{
    const QString folder = keptFolder(settings_, Folder::SaveLayout);
    // A kept folder F and default name N give the start path "F/N". With no kept folder, the bare
    // N is left to the dialog's default directory.
    const QString start = folder.isEmpty() ? defaultName : folder + '/' + defaultName;
    // Only layouts are saved.
    return picked(settings_, Folder::SaveLayout,
                  QFileDialog::getSaveFileName(parent, QString(), start,
                                               QString::fromLatin1(kLayoutFileFilter)));
}

std::optional<QString> QtDialogs::openGraphicFileName(QWidget* parent)
{
    return picked(settings_, Folder::Graphic,
                  QFileDialog::getOpenFileName(parent, QStringLiteral("Graphic for the ticket"),
                                               keptFolder(settings_, Folder::Graphic),
                                               pictureFilter()));
}

// A data file starts where layouts are opened, as guest lists tend to lie beside their
// layouts; picking one does not move that folder.
std::optional<QString> QtDialogs::openDataFileName(QWidget* parent)
{
    // Null settings make picked record nothing, while the start folder is still read from
    // settings_.
    return picked(nullptr, Folder::OpenLayout,
                  QFileDialog::getOpenFileName(
                      parent, QStringLiteral("Data for the tickets"),
                      keptFolder(settings_, Folder::OpenLayout),
                      QStringLiteral("CSV files (*.csv *.tsv *.txt);;All files (*)")));
}

std::optional<ConversionChoice> QtDialogs::chooseConversion(QWidget* parent,
                                                            const ConversionOffer& offer)
{
    ConversionDialog dialog(offer, parent);
    // A rejected or closed dialog returns nullopt; only an accepted one yields the dialog's
    // choice.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

bool QtDialogs::confirmPrint(QPrinter& printer)
{
    QPrintDialog dialog(&printer);
    // On acceptance, QPrintDialog has written the user's choices into the printer passed in.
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
    // The list is not editable and starts on item 0. indexOf gives the first match, so duplicate
    // entries map to the first one's index.
    const QString item = QInputDialog::getItem(parent, title, label, items, 0, false, &chosen);
    if (!chosen || !items.contains(item))
        return std::nullopt;
    return static_cast<int>(items.indexOf(item));
}

std::optional<int> QtDialogs::askQuestion(QWidget* parent, const QString& title,
                                          const QString& question, const QStringList& answers)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, parent);
    std::vector<QAbstractButton*> buttons;
    // The last answer takes RejectRole and all others AcceptRole. For {"Save", "Skip", "Cancel"},
    // only "Cancel" is the reject button.
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const bool last = i + 1 == answers.size();
        buttons.push_back(
            box.addButton(answers[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    // The last answer changes nothing: Escape and the title bar's close button give it.
    if (!buttons.empty())
        box.setEscapeButton(buttons.back());
    box.exec();
    // After Escape, clickedButton is the escape button, giving the last index. With no answers, or
    // a clicked button outside the list, the result is nullopt.
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    if (chosen == buttons.end())
        return std::nullopt;
    return static_cast<int>(chosen - buttons.begin());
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
    box.setDefaultButton(QMessageBox::Save);
    // exec returns the standard button pressed. Anything other than Save or Discard, including
    // closing the box, counts as Cancel.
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
