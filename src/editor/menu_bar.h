#pragma once

#include <QMenuBar>

namespace ombrel::editor {

// The menu bar "MenuBar1": a File menu (Print, Send to print queue…, Quit, Reports) and an
// Edit menu whose commands act on the text of the focused field. Quit ends the application;
// the window sends the job to a print queue; Print and the Reports items do nothing. A View
// menu switches the preview area to the printed ticket and back.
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
