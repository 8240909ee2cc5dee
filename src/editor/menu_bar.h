#pragma once

#include <QMenuBar>

namespace ombrel::editor {

// The menu bar "MenuBar1": a File menu (Open…, Open Recent, Save, Save As…, Print, Send to
// print queue…, Print with data…, Quit, Reports) and an Edit menu (Undo and Redo, then commands
// that act on the text of the focused field). Quit closes the windows, which may ask first; the
// window handles the layout files, undo and redo and the print queue; Print and the Reports items
// do nothing. A View menu switches the preview area to the printed ticket and back.
class MenuBar : public QMenuBar
{
    Q_OBJECT

public:
    explicit MenuBar(QWidget* parent = nullptr);

private:
    void createFileMenu();
    void createEditMenu();
    void createViewMenu();
};

} // namespace ombrel::editor
