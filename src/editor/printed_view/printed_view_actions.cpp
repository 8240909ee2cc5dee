// The "Printed ticket" view of the preview area and the grid's marks of rows that will
// print wrong.

#include "editor/window/main_window.h"

#include "editor/grid/row_marks.h"
#include "editor/printed_view/printed_ticket_view.h"
#include "editor/window/ticket_surface.h"
#include "lint/layout_lint.h"

#include <QAction>

#include <exception>

namespace ombrel::editor {

void MainWindow::createPrintedView()
{
    printed_view_ = new PrintedTicketView(surface_);
    printed_view_->hide();
    row_marks_ = std::make_unique<RowMarks>(surface_, widgets_);
    // Where a new window starts: the design's preview, the ticket fitted. The program then
    // gives it the view the user left it with (KeptSession).
    choosePrintedView({});
}

PrintedViewChoice MainWindow::printedViewChoice() const
{
    return {printed_view_->isVisibleTo(surface_), printed_view_->zoom()};
}

void MainWindow::choosePrintedView(const PrintedViewChoice& choice)
{
    printed_view_->setZoom(choice.zoom);
    printed_ticket_item_->setChecked(choice.printed);
}

void MainWindow::showPrintedTicket(bool shown)
{
    // The design's preview is drawn only while it shows: hidden, it would cost a keystroke
    // the drawing of every copy until they stop changing pixels.
    printed_shown_ = shown;
    if (!shown)
        drawHiddenPreview();
    surface_->setPreviewHidden(shown);
    printed_view_->setVisible(shown);
    if (shown)
        printed_view_->raise();
}

void MainWindow::showPassFindings(const model::TicketLayout& passed)
{
    // A restore's passes see a half-written layout: its last pass shows the findings.
    if (restoring_.held())
        return;
    std::vector<lint::Finding> findings;
    try {
        findings = lint::lintLayout(passed);
    } catch (const std::exception&) {
        findings.clear(); // out of memory: no marks rather than no window
    }
    row_marks_->show(findings);
    printed_view_->showPass(passed, print_job_, std::move(findings));
}

} // namespace ombrel::editor
