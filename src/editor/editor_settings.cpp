/*
 * Keeps the editor's remembered state (printer address, last folders, window geometry, printed
 * view) in a QSettings store under fixed keys. Each getter returns nothing when its key was never
 * written, so callers keep their own defaults, while setters write at once. sync() flushes the
 * store and turns its status into a message.
 */
#include "editor_settings.h"

#include <QFileInfo>
#include <QSettings>

namespace ombrel::editor {

namespace {

constexpr const char* kPrinterAddress = "printer/address";
constexpr const char* kWindowGeometry = "window/geometry";
constexpr const char* kPrintedViewShown = "printedView/shown";
constexpr const char* kPrintedViewZoom = "printedView/zoom";

// Maps each folder kind to its own key; the return after the switch covers a value outside the
// enumeration.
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

} // namespace

// A default-built QSettings takes the application's organization and name, so those are set before
// this runs; the store is owned here and deleted with it.
EditorSettings::EditorSettings() : settings_(new QSettings) {}

EditorSettings::~EditorSettings()
{
    delete settings_;
}

// An invalid QVariant means the key is absent, which is kept apart from a stored empty string.
std::optional<QString> EditorSettings::text(const char* key) const
{
    const QVariant value = settings_->value(QString::fromLatin1(key));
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
    // Only the folder of the file is kept: for "/a/b/t.lay" the stored value is "/a/b".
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
    // Whether the view was shown decides if anything was stored at all; a zoom that is missing,
    // not a number or negative leaves view.zoom as a default-built PrintedView has it.
    const QVariant shown = settings_->value(QString::fromLatin1(kPrintedViewShown));
    if (!shown.isValid())
        return std::nullopt;
    PrintedView view;
    view.shown = shown.toBool();
    bool number = false;
    const double zoom = settings_->value(QString::fromLatin1(kPrintedViewZoom)).toDouble(&number);
    if (number && zoom >= 0)
        view.zoom = zoom;
    return view;
}

void EditorSettings::setPrintedView(const PrintedView& view)
{
    settings_->setValue(QString::fromLatin1(kPrintedViewShown), view.shown);
    settings_->setValue(QString::fromLatin1(kPrintedViewZoom), view.zoom);
}

// Returns an empty string on success, else a sentence naming the settings file for the caller to
// show.
QString EditorSettings::sync()
{
    settings_->sync();
    switch (settings_->status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return QStringLiteral("the settings file \"%1\" cannot be written")
            .arg(settings_->fileName());
    case QSettings::FormatError:
        return QStringLiteral("the settings file \"%1\" is not in a form that can be read")
            .arg(settings_->fileName());
    }
    return {};
}

} // namespace ombrel::editor
