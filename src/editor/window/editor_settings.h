#pragma once

#include "editor/numbering/shared_counter.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QSettings;

namespace ombrel::editor {

// What the editor keeps between runs, in the user's settings under the application's name:
// the printer address, the folders last used for layouts and graphics, the window's size
// and place, the printed view's state, and the shared serial counter of this machine. This class
// owns every key it writes; the recent files' list has its own owner. A value never kept reads as
// nothing, so the first run keeps the window's own defaults.
class EditorSettings
{
public:
    // Which file dialog a folder is kept for.
    enum class Folder
    {
        OpenLayout,
        SaveLayout,
        Graphic
    };

    // The printed view as last shown, for the view that prints the ticket as the printer
    // would; until it keeps its state here, it starts as the design's preview.
    struct PrintedView
    {
        bool shown = false;
        double zoom = 0; // 0 fits the ticket into the area
        // Dragged fields snap to multiples of snap_dots; the rulers' second scale.
        bool snap = false;
        int snap_dots = 10;
        bool ruler_millimetres = false;
    };
    // The largest snap distance kept; a larger one in the file reads as the default.
    static constexpr int kLargestSnapDots = 1000;

    // `file` empty: the application's settings; otherwise that file, for tests.
    explicit EditorSettings(const QString& file = {});
    ~EditorSettings();
    EditorSettings(const EditorSettings&) = delete;
    EditorSettings& operator=(const EditorSettings&) = delete;

    std::optional<QString> printerAddress() const;
    void setPrinterAddress(const QString& address);

    std::optional<QString> folder(Folder which) const;
    // Keeps the folder that holds `file`.
    void setFolderOf(Folder which, const QString& file);

    // QWidget::saveGeometry's bytes.
    std::optional<QByteArray> windowGeometry() const;
    void setWindowGeometry(const QByteArray& geometry);

    std::optional<PrintedView> printedView() const;
    void setPrintedView(const PrintedView& view);

    // The database counter that this machine's jobs take their serial numbers from
    // (docs/numbering.md); its URL empty while none is set.
    std::optional<SharedCounter> sharedCounter() const;
    void setSharedCounter(const SharedCounter& counter);

    // Why the settings file cannot be written now, in words; empty when it can (as far as
    // can be told before writing).
    QString writeProblem() const;

    // Writes what is pending to the settings file. Empty when that went well; otherwise
    // what happened, in words: whether the settings were kept or not, and why.
    QString sync();

private:
    std::optional<QString> text(const char* key) const;

    QSettings* settings_;
    // Whether the file could be read when the settings were opened: a file read in part is
    // still written, so the status QSettings keeps after a write does not tell.
    bool read_whole_ = true;
};

} // namespace ombrel::editor
