// The File menu's layout items: Open Recent, Save (to the layout's file, asking for one only
// while it has none), and a layout file dropped on the window. Open…, Save and Save As… are
// connected by the window's action table (window_actions.cpp).

#include "editor/window/main_window.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

namespace ombrel::editor {

namespace {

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

void MainWindow::createFileActions()
{
    setAcceptDrops(true);
    if (auto* recent = open_recent_item_->menu()) {
        fillRecentMenu(recent);
        connect(recent, &QMenu::aboutToShow, this, [this, recent] { fillRecentMenu(recent); });
    }
}

void MainWindow::fillRecentMenu(QMenu* menu)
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
                dialogs_.showError(this, QStringLiteral("Layout not restored"),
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

bool MainWindow::openLayoutFile(const QString& path)
{
    if (!settleUnsavedChanges(QStringLiteral("opening another layout")))
        return false;
    return readLayoutFile(path);
}

bool MainWindow::saveToLayoutFile()
{
    if (document_.path().isEmpty())
        return saveLayoutAs(QStringLiteral("MyInfo.txt"));
    return writeLayoutTo(document_.path());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedLayoutFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString path = droppedLayoutFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    openLayoutFile(path);
}

} // namespace ombrel::editor
