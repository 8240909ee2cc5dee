/*
 * Stores the editor's per-user settings in a QSettings object under the fixed keys below. The
 * object is either the application's default store or an INI file given by path. Reads return
 * std::nullopt for keys never written, so callers keep their own defaults. printedView checks zoom
 * and snap distance, and falls back to the struct's defaults when a stored value is out of range.
 * sync judges whether a write reached the disk by comparing the file's inode and modification time
 * before and after QSettings::sync; on failure it asks writeProblem for the likely cause.
 */
#include "editor/window/editor_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

namespace ombrel::editor {

namespace {

constexpr const char* kPrinterAddress = "printer/address";
constexpr const char* kWindowGeometry = "window/geometry";
constexpr const char* kPrintedViewShown = "printedView/shown";
constexpr const char* kPrintedViewZoom = "printedView/zoom";
constexpr const char* kSharedCounterUrl = "sharedSerial/url";
constexpr const char* kSharedCounterName = "sharedSerial/name";
constexpr const char* kPrintedViewSnap = "printedView/snap";
constexpr const char* kPrintedViewSnapDots = "printedView/snapDots";
constexpr const char* kPrintedViewRulerMillimetres = "printedView/rulerMillimetres";

// Maps each folder kind to its own key; the final return covers values outside the enum.
const char* folderKey(EditorSettings::Folder which)
{
    switch (which) {
    case EditorSettings::Folder::OpenLayout:
        return "folders/open";
    case EditorSettings::Folder::SaveLayout:
        return "folders/save";
    case EditorSettings::Folder::Graphic:
        return "folders/graphic";
    }
    return "folders/open";
}

// What identifies one version of a file on the disk: a write replaces the file (a new
// inode) or changes its time of modification.
struct FileVersion
{
    bool exists = false;
    ino_t inode = 0;
    timespec modified{};

    // Two missing files compare equal, since a failed stat leaves both with the zero defaults.
    bool operator==(const FileVersion& other) const
    {
        return exists == other.exists && inode == other.inode &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileVersion versionOf(const QString& path)
{
    // A failed stat, for example on a file not yet made, gives a version with exists false.
    // st_mtim carries the modification time down to nanoseconds.
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {true, status.st_ino, status.st_mtim};
}

} // namespace

// An empty path uses the default QSettings constructor, which goes by the application's
// organisation and name.
EditorSettings::EditorSettings(const QString& file)
    : settings_(file.isEmpty() ? new QSettings : new QSettings(file, QSettings::IniFormat))
{
    // QSettings reads the file as it opens it.
    read_whole_ = settings_->status() != QSettings::FormatError;
}

EditorSettings::~EditorSettings()
{
    // QSettings writes any unsaved changes as it is destroyed.
    delete settings_;
}

std::optional<QString> EditorSettings::text(const char* key) const
{
    const QVariant value = settings_->value(QString::fromLatin1(key));
    // An invalid QVariant means the key was never stored, which is how "nothing kept" is told
    // apart from a kept empty string.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> EditorSettings::printerAddress() const
{
    return text(kPrinterAddress);
}

void EditorSettings::setPrinterAddress(const QString& address)
{
    settings_->setValue(QString::fromLatin1(kPrinterAddress), address);
}

std::optional<QString> EditorSettings::folder(Folder which) const
{
    return text(folderKey(which));
}

void EditorSettings::setFolderOf(Folder which, const QString& file)
{
    // Only the containing folder is stored, so "/data/layouts/a.lay" keeps "/data/layouts"; a
    // relative name is resolved against the current folder first.
    settings_->setValue(QString::fromLatin1(folderKey(which)), QFileInfo(file).absolutePath());
}

std::optional<QByteArray> EditorSettings::windowGeometry() const
{
    const QVariant value = settings_->value(QString::fromLatin1(kWindowGeometry));
    if (!value.isValid())
        return std::nullopt;
    return value.toByteArray();
}

void EditorSettings::setWindowGeometry(const QByteArray& geometry)
{
    settings_->setValue(QString::fromLatin1(kWindowGeometry), geometry);
}

std::optional<EditorSettings::PrintedView> EditorSettings::printedView() const
{
    const QVariant shown = settings_->value(QString::fromLatin1(kPrintedViewShown));
    // Whether the printed view was ever kept is judged by the shown key alone. Every other member
    // is then read separately and falls back to its default.
    if (!shown.isValid())
        return std::nullopt;
    PrintedView view;
    view.shown = shown.toBool();
    bool number = false;
    const double zoom = settings_->value(QString::fromLatin1(kPrintedViewZoom)).toDouble(&number);
    // A zoom that is not a number or is negative keeps the default 0; 0 itself is accepted.
    if (number && zoom >= 0)
        view.zoom = zoom;
    view.snap = settings_->value(QString::fromLatin1(kPrintedViewSnap)).toBool();
    const int snapDots = settings_->value(QString::fromLatin1(kPrintedViewSnapDots)).toInt(&number);
    // A snap distance outside 1 to kLargestSnapDots keeps the default 10, so both 0 and 5000 read
    // as 10.
    if (number && snapDots >= 1 && snapDots <= kLargestSnapDots)
        view.snap_dots = snapDots;
    view.ruler_millimetres =
        settings_->value(QString::fromLatin1(kPrintedViewRulerMillimetres)).toBool();
    return view;
}

void EditorSettings::setPrintedView(const PrintedView& view)
{
    settings_->setValue(QString::fromLatin1(kPrintedViewShown), view.shown);
    settings_->setValue(QString::fromLatin1(kPrintedViewZoom), view.zoom);
    settings_->setValue(QString::fromLatin1(kPrintedViewSnap), view.snap);
    settings_->setValue(QString::fromLatin1(kPrintedViewSnapDots), view.snap_dots);
    settings_->setValue(QString::fromLatin1(kPrintedViewRulerMillimetres), view.ruler_millimetres);
}

std::optional<SharedCounter> EditorSettings::sharedCounter() const
{
    const std::optional<QString> url = text(kSharedCounterUrl);
    if (!url)
        return std::nullopt;
    // A counter exists once its URL is kept; a missing name reads as empty.
    return SharedCounter{*url, text(kSharedCounterName).value_or(QString())};
}

void EditorSettings::setSharedCounter(const SharedCounter& counter)
{
    settings_->setValue(QString::fromLatin1(kSharedCounterUrl), counter.url);
    settings_->setValue(QString::fromLatin1(kSharedCounterName), counter.name);
}

QString EditorSettings::writeProblem() const
{
    const QFileInfo file(settings_->fileName());
    if (file.exists()) {
        if (file.isDir())
            return QStringLiteral("the settings file \"%1\" is a folder").arg(file.filePath());
        // An existing plain file only needs to be writable.
        if (!file.isWritable())
            return QStringLiteral("the settings file \"%1\" may not be written")
                .arg(file.filePath());
        return {};
    }
    // The folders that do not exist yet are made on the first write: the nearest one that
    // exists must be a folder that may be written.
    QString existing = file.absolutePath();
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath())
        existing = QFileInfo(existing).absolutePath();
    const QFileInfo folder(existing);
    if (!folder.isDir())
        return QStringLiteral("the settings file \"%1\" cannot be made: \"%2\" is not a folder")
            .arg(file.filePath(), folder.filePath());
    if (!folder.isWritable())
        return QStringLiteral("the settings file \"%1\" cannot be made: the folder \"%2\" may "
                              "not be written")
            .arg(file.filePath(), folder.filePath());
    return {};
}

QString EditorSettings::sync()
{
    const QString file = settings_->fileName();
    // The file's version is taken before and after the flush, because QSettings::status alone does
    // not show whether the file changed.
    const FileVersion before = versionOf(file);
    settings_->sync();
    const FileVersion after = versionOf(file);
    // A write counts only if the file exists afterwards and its inode or modification time
    // changed. A file left as it was, or missing after the flush, counts as not written.
    const bool written = after.exists && !(after == before);
    // No change and no error means nothing was pending, which is not a failure.
    if (!written && settings_->status() == QSettings::NoError)
        return {}; // nothing was pending
    if (!written) {
        // With no cause found, a general "could not be written" message is used instead.
        const QString why = writeProblem();
        return QStringLiteral("the settings were not kept: ") +
               (why.isEmpty()
                    ? QStringLiteral("the settings file \"%1\" could not be written").arg(file)
                    : why);
    }
    // read_whole_ is set once in the constructor and never reset, so every later successful sync
    // repeats this message.
    if (!read_whole_)
        return QStringLiteral("the settings were kept in \"%1\", but part of that file could "
                              "not be read at start, so some settings of the last run may have "
                              "been missed")
            .arg(file);
    return {};
}

} // namespace ombrel::editor
