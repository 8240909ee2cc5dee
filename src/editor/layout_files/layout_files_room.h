#pragma once

#include "editor/layout_files/layout_document.h"
#include "editor/layout_files/recent_files.h"
#include "model/ticket_layout.h"

#include <QObject>
#include <QString>

class QMenu;
class QMimeData;
class QWidget;

namespace ombrel::editor {

class Dialogs;
class EditedLayout;
class TicketUndo;
class WidgetLayoutWriter;
struct EditorWidgets;

// The layout's file: "save" and "restore", File > Open…, Save, Save As… and Open Recent,
// layout files dropped on the window, and the unsaved changes that quitting, closing,
// opening another layout and "clear fields" ask about first. It owns the document (the
// file and what it holds) and the list of recent files. A cancelled dialog or a file that
// cannot be had changes nothing; a failure is told in one message naming the file and the
// reason.
class LayoutFilesRoom : public QObject
{
    Q_OBJECT

public:
    // Restores through `controls` (and the copies and increments of `widgets`); asks its
    // questions over `window`.
    LayoutFilesRoom(EditedLayout& edited, EditorWidgets& widgets, WidgetLayoutWriter& controls,
                    TicketUndo& undo, Dialogs& dialogs, QWidget* window);

    // The "save" button: always asks for the file, offering "MyInfo.txt".
    void save();
    // File > Save: to the layout's file, asking for one only while it has none.
    bool saveToLayoutFile();
    // File > Save As…: asks for the file, offering the layout's own.
    bool saveAs();
    // The "restore" button and File > Open…: asks about unsaved changes, then for the file.
    void restore();
    // Opens a layout file as "restore" does, after asking about unsaved changes; false when
    // nothing was opened.
    bool openLayoutFile(const QString& path);
    // The one layout file a drag carries, or an empty text.
    static QString layoutFileIn(const QMimeData* mime);

    // Fills `menu` with the recent files now and each time it is about to show.
    void fillRecentFilesMenu(QMenu* menu);

    // True when the caller may go on: nothing unsaved, the changes saved, or the user chose
    // to discard them. A save that fails or is cancelled keeps everything as it is.
    bool settleUnsavedChanges(const QString& action);
    bool hasUnsavedChanges() const;
    // The layout as it stands is the starting point: nothing unsaved, no file.
    void markUnchanged();
    // Says the window's title anew (it marks unsaved changes).
    void updateTitle();

    // The layout's file, empty while it has none.
    const QString& path() const { return document_.path(); }
    // The name of the layout file last saved or restored, without its folder.
    const QString& fileName() const { return file_name_; }

signals:
    // The window's title: the file's name, marked while there are unsaved changes.
    void titleChanged(const QString& title);

private:
    bool saveLayoutAs(const QString& default_name);
    bool writeLayoutTo(const QString& path);
    // Restores the layout from the file; false when it could not be read.
    bool readLayoutFile(const QString& path);
    void restoreNumbering(const model::TicketLayout& restored);
    void markLayoutSaved(const QString& path);
    void fillRecentMenu(QMenu* menu);

    EditedLayout& edited_;
    EditorWidgets& widgets_;
    WidgetLayoutWriter& controls_;
    TicketUndo& undo_;
    Dialogs& dialogs_;
    QWidget* window_;
    LayoutDocument document_;
    RecentFiles recent_files_;
    QString file_name_;
};

} // namespace ombrel::editor
