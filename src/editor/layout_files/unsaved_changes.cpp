// Unsaved changes: the window's title names the layout's file and marks changes the file
// does not hold; quitting, closing, opening another layout and "clear fields" ask first
// whether to save them.

#include "editor/window/main_window.h"

#include "files/layout_file_content.h"

#include <QCloseEvent>
#include <QFileInfo>

namespace ombrel::editor {

bool MainWindow::hasUnsavedChanges() const
{
    return document_.hasUnsavedChanges(layout_);
}

// True when the caller may go on: nothing unsaved, the changes saved, or the user chose to
// discard them. A save that fails or is cancelled keeps everything as it is.
bool MainWindow::settleUnsavedChanges(const QString& action)
{
    if (!hasUnsavedChanges())
        return true;
    switch (dialogs_.askUnsavedChanges(this, action)) {
    case UnsavedAnswer::Save:
        return saveToLayoutFile();
    case UnsavedAnswer::Discard:
        return true;
    case UnsavedAnswer::Cancel:
        break;
    }
    return false;
}

void MainWindow::markLayoutSaved(const QString& path)
{
    document_.markSaved(layout_, path);
    layout_file_name_ = QFileInfo(path).fileName();
    recent_files_.add(path);
    updateTitle();
}

void MainWindow::updateTitle()
{
    setWindowTitle(document_.title(layout_));
}

// Closing asks first about unsaved changes, then about a job still going out. When the
// window closes by itself once a job it waited for has gone out, or the user closes it again
// while it waits, the changes were asked about already.
void MainWindow::closeEvent(QCloseEvent* event)
{
    const bool changesSettled = close_when_jobs_end_;
    if ((!changesSettled && !settleUnsavedChanges(QStringLiteral("closing"))) ||
        !mayCloseWhileJobGoesOut()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace ombrel::editor
