#pragma once

#include "files/graphic_data.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace ombrel::editor {

class Dialogs;
class EditedLayout;
class TicketUndo;
class WidgetLayoutWriter;
struct EditorWidgets;

// The graphic rows' side of the window: the "get graphics" button and pictures dropped on a
// graphic row. A row takes only a file the printer can print: a BMP or PCX as it is, or a
// picture in another format converted into a 1-bit BMP; any other file is refused with its
// reason and changes nothing.
class GraphicImportRoom : public QObject
{
    Q_OBJECT

public:
    // Watches the rows' text fields and buttons in `widgets` for dropped files; writes the
    // row's text through `controls`; asks its questions over `window`.
    GraphicImportRoom(EditedLayout& edited, EditorWidgets& widgets, WidgetLayoutWriter& controls,
                      TicketUndo& undo, Dialogs& dialogs, QWidget* window);

    // "get graphics" of `row`: asks for a file and imports it.
    void chooseGraphic(int row);
    // True when the row took the file.
    bool importGraphicFile(int row, const QString& path);

private:
    std::optional<std::string> convertGraphic(int row, const QString& path,
                                              const std::string& bytes, files::GraphicFormat format,
                                              const std::string& problem);
    void refuseGraphic(int row, const QString& path, const QString& reason);

    EditedLayout& edited_;
    WidgetLayoutWriter& controls_;
    TicketUndo& undo_;
    Dialogs& dialogs_;
    QWidget* window_;
};

} // namespace ombrel::editor
