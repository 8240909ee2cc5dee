/*
 * Keeps the recent-files list in QSettings. The constructor loads it once. Each change makes the
 * path absolute and clean, edits the list in memory and writes the whole list straight back.
 */
#include "recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace ombrel::editor {

namespace {

QString absolute(const QString& path)
{
    // Cleaning makes "a/../b.lay" and "b.lay" the same entry, so one file is not listed twice.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

RecentFiles::RecentFiles()
{
    const QStringList kept = QSettings().value(QString::fromLatin1(kSettingsKey)).toStringList();
    for (const QString& path : kept) {
        // Entries read from the settings are not made absolute; empty entries and repeats are
        // dropped, and only the first kMaxFiles are kept.
        if (!path.isEmpty() && !files_.contains(path) && files_.size() < kMaxFiles)
            files_ << path;
    }
}

void RecentFiles::add(const QString& path)
{
    const QString file = absolute(path);
    files_.removeAll(file);
    files_.prepend(file);
    while (files_.size() > kMaxFiles)
        files_.removeLast();
    keep();
}

void RecentFiles::remove(const QString& path)
{
    // Writes only when an entry was actually removed.
    if (files_.removeAll(absolute(path)) > 0)
        keep();
}

void RecentFiles::clear()
{
    files_.clear();
    keep();
}

void RecentFiles::keep() const
{
    QSettings settings;
    settings.setValue(QString::fromLatin1(kSettingsKey), files_);
    settings.sync();
}

} // namespace ombrel::editor
