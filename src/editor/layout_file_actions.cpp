// The layout file's and the graphic import's side of the window: the "save", "restore"
// and "get graphics" buttons. These are placeholders; the layout files replace them.

#include "main_window.h"

namespace ombrel::editor {

void MainWindow::save_Action() {}

void MainWindow::restore_Action() {}

void MainWindow::get_file_Action(int) {}

} // namespace ombrel::editor
