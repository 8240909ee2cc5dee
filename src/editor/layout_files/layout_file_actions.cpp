// The layout file's side of the window: the "save" and "restore" buttons. A cancelled
// dialog or a file that cannot be had changes nothing; a failure is told in one message
// naming the file and the reason.

#include "editor/window/main_window.h"

#include "editor/history/ticket_undo.h"

#include "editor/common/whole_file.h"
#include "editor/layout_files/restore_report.h"

#include "files/file_size_bounds.h"
#include "files/layout_differences.h"
#include "files/layout_file.h"
#include "files/layout_file_content.h"
#include "files/layout_file_reader.h"
#include "files/layout_numbering.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <exception>

namespace ombrel::editor {

namespace {

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString failureText(const QString& what, const QString& path, const QString& reason)
{
    return QStringLiteral("%1 \"%2\": %3.").arg(what, nativePath(path), reason);
}

// Raises the sliders' maximum where a restored position lies above it. The limits stay as
// they were otherwise: a layout saved at 300 dots per inch or on a longer ticket keeps its
// positions in a window that started at 200, until the next edit of the resolution or the
// ticket size sets the limits anew.
template <typename Rows>
void makeRoomFor(const Rows& rows, int model::FieldRow::*position,
                 const GridColumn<QSlider>& sliders)
{
    int largest = 0;
    for (const model::FieldRow& row : rows)
        largest = std::max(largest, row.*position);
    for (QSlider* slider : sliders) {
        if (slider->maximum() < largest)
            slider->setMaximum(largest);
    }
}

// Restore would refuse a file larger than a layout file may be: better to say so when saving
// than when it is needed. True when it was said.
bool saidTooLarge(Dialogs& dialogs, QWidget* parent, std::size_t size)
{
    if (size <= files::kMaxLayoutFileSize)
        return false;
    dialogs.showError(parent, QStringLiteral("Layout not saved"),
                      QStringLiteral("The layout holds %1, more than the %2 a layout file may "
                                     "hold. Remove a graphic or shorten a text, then save again.")
                          .arg(dataSizeText(size), dataSizeText(files::kMaxLayoutFileSize)));
    return true;
}

} // namespace

// The "save" button: always asks for the file, offering "MyInfo.txt".
void MainWindow::saveLayout()
{
    saveLayoutAs(QStringLiteral("MyInfo.txt"));
}

bool MainWindow::saveLayoutAs(const QString& default_name)
{
    if (saidTooLarge(dialogs_, this, files::fileFromLayout(layout_).size()))
        return false;
    const std::optional<QString> path = dialogs_.saveFileName(this, default_name);
    if (!path)
        return false;
    return writeLayoutTo(*path);
}

bool MainWindow::writeLayoutTo(const QString& path)
{
    const std::string bytes = files::fileFromLayout(layout_);
    if (saidTooLarge(dialogs_, this, bytes.size()))
        return false;
    if (const QString reason = replaceFile(path, bytes); !reason.isEmpty()) {
        dialogs_.showError(
            this, QStringLiteral("Layout not saved"),
            failureText(QStringLiteral("Could not save the layout to"), path, reason));
        return false;
    }
    markLayoutSaved(path);
    return true;
}

// The "restore" button and File > Open…: asks about unsaved changes, then for the file.
void MainWindow::restoreLayout()
{
    if (!settleUnsavedChanges(QStringLiteral("opening another layout")))
        return;
    const std::optional<QString> path =
        dialogs_.openFileName(this, QString::fromLatin1(kLayoutFilterText));
    if (!path)
        return;
    readLayoutFile(*path);
}

void MainWindow::makeRoomForPositions(const model::TicketLayout& layout)
{
    makeRoomFor(layout.rows, &model::FieldRow::row, widgets_.row);
    makeRoomFor(layout.rows, &model::FieldRow::column, widgets_.column);
}

bool MainWindow::readLayoutFile(const QString& path)
{
    // A save killed before its end, in this window or another program, left its temporary
    // file beside the layout; the folder the user works in is tidied when they come back.
    removeLeftoverSavesBeside(path);
    const WholeFile file = readWholeFile(path, files::kMaxLayoutFileSize);
    if (!file.read()) {
        dialogs_.showError(
            this, QStringLiteral("Layout not restored"),
            failureText(QStringLiteral("Could not restore the layout from"), path, file.failure));
        return false;
    }
    // A file that holds no layout changes nothing; one that ends early is restored only when
    // the user wants what it holds rather than the layout the window has.
    const files::LayoutFileExtent extent = files::layoutFileExtent(file.bytes);
    if (const QString why = notALayoutReason(file.bytes.size(), extent); !why.isEmpty()) {
        dialogs_.showError(this, QStringLiteral("Layout not restored"),
                           failureText(QStringLiteral("Did not restore the layout from"), path,
                                       why + QStringLiteral("; the window keeps its layout")));
        return false;
    }
    if (!extent.holdsEveryRecord()) {
        const std::optional<int> answer = dialogs_.askQuestion(
            this, QStringLiteral("Layout file ends early"),
            QStringLiteral("\"%1\": %2").arg(nativePath(path), endedEarlyReport(extent)),
            {QStringLiteral("Restore what it holds"), QStringLiteral("Keep my layout")});
        if (answer != 0) {
            say(QStringLiteral("Layout kept: \"%1\" ends early and was not restored.")
                    .arg(nativePath(path)));
            return false;
        }
    }
    // The whole file is read into a layout first, so that nothing is written unless all of
    // it can be.
    model::TicketLayout restored;
    try {
        restored = files::layoutFromFile(file.bytes);
    } catch (const std::exception&) {
        dialogs_.showError(this, QStringLiteral("Layout not restored"),
                           failureText(QStringLiteral("Could not restore the layout from"), path,
                                       QStringLiteral("there is not enough memory")));
        return false;
    }

    // Each member goes through its control as a user's edit would; the handlers it raises
    // return at once while the restore holds them back.
    {
        const Hold::Scope restoring = restoring_.scope();
        makeRoomForPositions(restored);
        files::writeSavedMembers(restored, writer_);
        restoreNumbering(restored);
        showGraphicButtonsByKind();
    }
    // The controls cannot hold every value a file may have (a height of three digits, bytes
    // that are not text, a text longer than a field takes): whatever they hold otherwise is
    // said, so that a later save changes nothing unseen. Compared before the pass, whose
    // own write-back (a scalable font's height) is no loss.
    const QString report = restoreReport(files::layoutDifferences(
        files::layoutFileContentOf(restored), files::layoutFileContentOf(layout_)));
    undo_->history().nameNextStep(QStringLiteral("Restore"));
    requestRepaint();
    // What the pass made of the file (a scalable font's height) is no unsaved change.
    markLayoutSaved(path);
    if (report.isEmpty()) {
        say(QStringLiteral("Layout restored from \"%1\".").arg(nativePath(path)));
        return true;
    }
    // The window holds other values than the file: saving would change it.
    document_.markSaved(restored, path);
    updateTitle();
    say(QStringLiteral("Layout restored from \"%1\" with changes: %2")
            .arg(nativePath(path), report));
    dialogs_.showError(this, QStringLiteral("Layout restored with changes"),
                       QStringLiteral("Restored from \"%1\".\n%2").arg(nativePath(path), report));
    return true;
}

// A numbered layout's file keeps its serial, its increments and its copies: they come back
// with it, so that saving it again never starts the serial over. A file without them
// leaves the window's own as they are.
void MainWindow::restoreNumbering(const model::TicketLayout& restored)
{
    if (!files::usesNumbering(restored))
        return;
    layout_.serial = restored.serial;
    widgets_.copies->setText(QString::fromStdString(restored.copies));
    for (int i = 0; i < model::kFieldRowCount; ++i)
        widgets_.inc[i]->setText(QString::fromStdString(restored.rows[i].inc));
}

} // namespace ombrel::editor
