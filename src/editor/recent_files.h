#pragma once

#include <QString>
#include <QStringList>

namespace ombrel::editor {

// The layout files opened or saved last, newest first, at most ten, kept between runs in
// the application's settings under "recentFiles".
class RecentFiles
{
public:
    static constexpr int kMaxFiles = 10;
    static constexpr const char* kSettingsKey = "recentFiles";

    RecentFiles(); // reads the list from the settings

    const QStringList& files() const { return files_; }
    // Puts the file first (taking it out from further down), and keeps the list.
    void add(const QString& path);
    void remove(const QString& path);
    void clear();

private:
    void keep() const;

    QStringList files_;
};

} // namespace ombrel::editor
