// The layout's file: save and restore, the File menu's layout items, Open Recent, dropped
// layout files and the unsaved changes asked about before they would be lost.

#include "editor/layout_files/layout_files_room.h"

#include "editor/common/dialogs.h"
#include "editor/common/edited_layout.h"
#include "editor/common/whole_file.h"
#include "editor/grid/editor_widgets.h"
#include "editor/grid/graphic_buttons.h"
#include "editor/grid/position_limits.h"
#include "editor/grid/widget_layout_writer.h"
#include "editor/history/ticket_undo.h"
#include "editor/layout_files/restore_report.h"

#include "files/file_size_bounds.h"
#include "files/layout_differences.h"
#include "files/layout_file.h"
#include "files/layout_file_content.h"
#include "files/layout_file_reader.h"
#include "files/layout_numbering.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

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

// The one local layout file a drag carries, or nothing. Layout files end in ".txt" or
// ".ombrel", as the dialogs offer them: another file (a picture, say) is no layout and would
// be read as garbage into every field.
QString droppedLayoutFile(const QMimeData* mime)
{
    if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1)
        return {};
    const QUrl url = mime->urls().constFirst();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    if (!info.isFile() || (suffix.compare(QLatin1String("txt"), Qt::CaseInsensitive) != 0 &&
                           suffix.compare(QLatin1String("ombrel"), Qt::CaseInsensitive) != 0))
        return {};
    return path;
}

// Why a recent entry cannot be opened as a layout file any more, in words; empty when it
// is a file. A pipe would be waited on for ever and a device read without end, so only a
// file is opened.
QString notALayoutFile(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("is no longer there");
    if (S_ISREG(status.st_mode))
        return {};
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("is now a folder, not a layout file");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("is now a named pipe, not a layout file");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("is now a socket, not a layout file");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("is now a device, not a layout file");
    return QStringLiteral("is now something other than a file, not a layout file");
}

} // namespace

LayoutFilesRoom::LayoutFilesRoom(EditedLayout& edited, EditorWidgets& widgets,
                                 WidgetLayoutWriter& controls, TicketUndo& undo, Dialogs& dialogs,
                                 QWidget* window)
    : QObject(window), edited_(edited), widgets_(widgets), controls_(controls), undo_(undo),
      dialogs_(dialogs), window_(window)
{}

QString LayoutFilesRoom::layoutFileIn(const QMimeData* mime)
{
    return droppedLayoutFile(mime);
}

void LayoutFilesRoom::fillRecentFilesMenu(QMenu* menu)
{
    fillRecentMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillRecentMenu(menu); });
}

void LayoutFilesRoom::markUnchanged()
{
    document_.markUnchanged(edited_.layout());
}

// The "save" button: always asks for the file, offering "MyInfo.txt".
void LayoutFilesRoom::save()
{
    saveLayoutAs(QStringLiteral("MyInfo.txt"));
}

bool LayoutFilesRoom::saveAs()
{
    return saveLayoutAs(document_.path().isEmpty() ? QStringLiteral("MyInfo.txt")
                                                   : document_.path());
}

bool LayoutFilesRoom::saveLayoutAs(const QString& default_name)
{
    if (saidTooLarge(dialogs_, window_, files::fileFromLayout(edited_.layout()).size()))
        return false;
    const std::optional<QString> path = dialogs_.saveFileName(window_, default_name);
    if (!path)
        return false;
    return writeLayoutTo(*path);
}

bool LayoutFilesRoom::writeLayoutTo(const QString& path)
{
    const std::string bytes = files::fileFromLayout(edited_.layout());
    if (saidTooLarge(dialogs_, window_, bytes.size()))
        return false;
    if (const QString reason = replaceFile(path, bytes); !reason.isEmpty()) {
        dialogs_.showError(
            window_, QStringLiteral("Layout not saved"),
            failureText(QStringLiteral("Could not save the layout to"), path, reason));
        return false;
    }
    markLayoutSaved(path);
    return true;
}

// The "restore" button and File > Open…: asks about unsaved changes, then for the file.
void LayoutFilesRoom::restore()
{
    if (!settleUnsavedChanges(QStringLiteral("opening another layout")))
        return;
    const std::optional<QString> path =
        dialogs_.openFileName(window_, QString::fromLatin1(kLayoutFilterText));
    if (!path)
        return;
    readLayoutFile(*path);
}

bool LayoutFilesRoom::readLayoutFile(const QString& path)
{
    // A save killed before its end, in this window or another program, left its temporary
    // file beside the layout; the folder the user works in is tidied when they come back.
    removeLeftoverSavesBeside(path);
    const WholeFile file = readWholeFile(path, files::kMaxLayoutFileSize);
    if (!file.read()) {
        dialogs_.showError(
            window_, QStringLiteral("Layout not restored"),
            failureText(QStringLiteral("Could not restore the layout from"), path, file.failure));
        return false;
    }
    // A file that holds no layout changes nothing; one that ends early is restored only when
    // the user wants what it holds rather than the layout the window has.
    const files::LayoutFileExtent extent = files::layoutFileExtent(file.bytes);
    if (const QString why = notALayoutReason(file.bytes.size(), extent); !why.isEmpty()) {
        dialogs_.showError(window_, QStringLiteral("Layout not restored"),
                           failureText(QStringLiteral("Did not restore the layout from"), path,
                                       why + QStringLiteral("; the window keeps its layout")));
        return false;
    }
    if (!extent.holdsEveryRecord()) {
        const std::optional<int> answer = dialogs_.askQuestion(
            window_, QStringLiteral("Layout file ends early"),
            QStringLiteral("\"%1\": %2").arg(nativePath(path), endedEarlyReport(extent)),
            {QStringLiteral("Restore what it holds"), QStringLiteral("Keep my layout")});
        if (answer != 0) {
            edited_.say(QStringLiteral("Layout kept: \"%1\" ends early and was not restored.")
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
        dialogs_.showError(window_, QStringLiteral("Layout not restored"),
                           failureText(QStringLiteral("Could not restore the layout from"), path,
                                       QStringLiteral("there is not enough memory")));
        return false;
    }

    // Each member goes through its control as a user's edit would; the handlers it raises
    // return at once while the restore holds them back.
    {
        const Hold::Scope restoring = edited_.restoring.scope();
        makeRoomForPositions(widgets_, restored);
        files::writeSavedMembers(restored, controls_);
        restoreNumbering(restored);
        showGraphicButtonsByKind(widgets_, edited_.record());
    }
    // The controls cannot hold every value a file may have (a height of three digits, bytes
    // that are not text, a text longer than a field takes): whatever they hold otherwise is
    // said, so that a later save changes nothing unseen. Compared before the pass, whose
    // own write-back (a scalable font's height) is no loss.
    const QString report = restoreReport(files::layoutDifferences(
        files::layoutFileContentOf(restored), files::layoutFileContentOf(edited_.layout())));
    undo_.history().nameNextStep(QStringLiteral("Restore"));
    edited_.requestRepaint();
    // What the pass made of the file (a scalable font's height) is no unsaved change.
    markLayoutSaved(path);
    if (report.isEmpty()) {
        edited_.say(QStringLiteral("Layout restored from \"%1\".").arg(nativePath(path)));
        return true;
    }
    // The window holds other values than the file: saving would change it.
    document_.markSaved(restored, path);
    updateTitle();
    edited_.say(QStringLiteral("Layout restored from \"%1\" with changes: %2")
                    .arg(nativePath(path), report));
    dialogs_.showError(window_, QStringLiteral("Layout restored with changes"),
                       QStringLiteral("Restored from \"%1\".\n%2").arg(nativePath(path), report));
    return true;
}

// A numbered layout's file keeps its serial, its increments and its copies: they come back
// with it, so that saving it again never starts the serial over. A file without them
// leaves the window's own as they are.
void LayoutFilesRoom::restoreNumbering(const model::TicketLayout& restored)
{
    if (!files::usesNumbering(restored))
        return;
    edited_.record().serial = restored.serial;
    widgets_.copies->setText(QString::fromStdString(restored.copies));
    for (int i = 0; i < model::kFieldRowCount; ++i)
        widgets_.inc[i]->setText(QString::fromStdString(restored.rows[i].inc));
}

void LayoutFilesRoom::fillRecentMenu(QMenu* menu)
{
    menu->clear();
    // Another editor may have opened or saved a layout since.
    recent_files_.reload();
    const QStringList files = recent_files_.files();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(
            i + 1 < 10 ? QString::number(i + 1) : QStringLiteral("1&0"),
            QDir::toNativeSeparators(path)));
        item->setObjectName(QStringLiteral("FileOpenRecent%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, path] {
            const QString notLayout = notALayoutFile(path);
            if (!notLayout.isEmpty()) {
                recent_files_.remove(path);
                dialogs_.showError(window_, QStringLiteral("Layout not restored"),
                                   QStringLiteral("\"%1\" %2; it leaves the list of recent "
                                                  "files.")
                                       .arg(QDir::toNativeSeparators(path), notLayout));
                return;
            }
            openLayoutFile(path);
        });
    }
    menu->addSeparator();
    QAction* clear = menu->addAction(QStringLiteral("&Clear"));
    clear->setObjectName(QStringLiteral("FileOpenRecentClear"));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this] { recent_files_.clear(); });
}

bool LayoutFilesRoom::openLayoutFile(const QString& path)
{
    if (!settleUnsavedChanges(QStringLiteral("opening another layout")))
        return false;
    return readLayoutFile(path);
}

bool LayoutFilesRoom::saveToLayoutFile()
{
    if (document_.path().isEmpty())
        return saveLayoutAs(QStringLiteral("MyInfo.txt"));
    return writeLayoutTo(document_.path());
}

bool LayoutFilesRoom::hasUnsavedChanges() const
{
    return document_.hasUnsavedChanges(edited_.layout());
}

// True when the caller may go on: nothing unsaved, the changes saved, or the user chose to
// discard them. A save that fails or is cancelled keeps everything as it is.
bool LayoutFilesRoom::settleUnsavedChanges(const QString& action)
{
    if (!hasUnsavedChanges())
        return true;
    switch (dialogs_.askUnsavedChanges(window_, action)) {
    case UnsavedAnswer::Save:
        return saveToLayoutFile();
    case UnsavedAnswer::Discard:
        return true;
    case UnsavedAnswer::Cancel:
        break;
    }
    return false;
}

void LayoutFilesRoom::markLayoutSaved(const QString& path)
{
    document_.markSaved(edited_.layout(), path);
    file_name_ = QFileInfo(path).fileName();
    recent_files_.add(path);
    updateTitle();
}

void LayoutFilesRoom::updateTitle()
{
    emit titleChanged(document_.title(edited_.layout()));
}

} // namespace ombrel::editor
