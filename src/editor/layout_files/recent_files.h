#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace ombrel::editor {

// The layout files opened or saved last, newest first, at most ten, kept between runs in
// the application's settings under "recentFiles".
//
// Several editors may run at once and share the list: every change is made to the list as
// kept now, read again under a lock file beside the settings, so that one editor's entry is
// not lost when another writes its own.
class RecentFiles
{
public:
    static constexpr int kMaxFiles = 10;
    static constexpr const char* kSettingsKey = "recentFiles";

    RecentFiles(); // reads the list from the settings

    const QStringList& files() const { return files_; }
    // Reads the list as kept now, with what other editors added.
    void reload();
    // Puts the file first (taking it out from further down), and keeps the list.
    void add(const QString& path);
    void remove(const QString& path);
    void clear();

private:
    // Applies `change` to the list as kept now and keeps the result, all under the lock.
    void change(const std::function<void(QStringList&)>& change);

    QStringList files_;
};

} // namespace ombrel::editor
