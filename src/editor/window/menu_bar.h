#pragma once

#include "editor/window/window_action_row.h"

#include <QMenuBar>

#include <span>

namespace ombrel::editor {

// The menu bar "MenuBar1", made from the window's action table: a File menu (Open…, Open
// Recent, Save, Save As…, Print, Send to print queue…, Print with data…, Quit, Reports), an Edit
// menu (Undo and Redo, then commands that act on the text of the focused field) and a View menu
// that switches the preview area to the printed ticket and back. The window connects the items to
// what they do.
class MenuBar : public QMenuBar
{
    Q_OBJECT

public:
    MenuBar(std::span<const WindowActionRow> rows, QWidget* parent = nullptr);
};

} // namespace ombrel::editor
