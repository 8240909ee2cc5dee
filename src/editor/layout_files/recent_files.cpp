#include "editor/layout_files/recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

namespace ombrel::editor {

namespace {

// A lock held longer than this belongs to an editor that ended without letting it go.
constexpr int kStaleLockMs = 10000;
// How long a change waits for another editor's; past that the list is changed anyway.
constexpr int kLockWaitMs = 2000;

QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The kept list as it is on the disk now, other editors' changes included.
QStringList keptList(QSettings& settings)
{
    settings.sync();
    QStringList files;
    const QStringList kept =
        settings.value(QString::fromLatin1(RecentFiles::kSettingsKey)).toStringList();
    for (const QString& path : kept) {
        if (!path.isEmpty() && !files.contains(path) && files.size() < RecentFiles::kMaxFiles)
            files << path;
    }
    return files;
}

} // namespace

RecentFiles::RecentFiles()
{
    reload();
}

void RecentFiles::reload()
{
    QSettings settings;
    files_ = keptList(settings);
}

void RecentFiles::add(const QString& path)
{
    const QString file = absolute(path);
    change([&](QStringList& files) {
        files.removeAll(file);
        files.prepend(file);
        while (files.size() > kMaxFiles)
            files.removeLast();
    });
}

void RecentFiles::remove(const QString& path)
{
    const QString file = absolute(path);
    change([&](QStringList& files) { files.removeAll(file); });
}

void RecentFiles::clear()
{
    change([](QStringList& files) { files.clear(); });
}

void RecentFiles::change(const std::function<void(QStringList&)>& edit)
{
    QSettings settings;
    QLockFile lock(settings.fileName() + QStringLiteral(".recent-lock"));
    lock.setStaleLockTime(kStaleLockMs);
    // Without the lock (a folder that cannot be written, say) the change is still made; it
    // is only not merged with a change another editor makes at the same moment.
    QDir().mkpath(QFileInfo(settings.fileName()).absolutePath());
    const bool locked = lock.tryLock(kLockWaitMs);
    QStringList files = keptList(settings);
    edit(files);
    settings.setValue(QString::fromLatin1(kSettingsKey), files);
    settings.sync();
    files_ = files;
    if (locked)
        lock.unlock();
}

} // namespace ombrel::editor
