#include "editor/printed_view/printed_view_room.h"

#include "editor/grid/row_marks.h"
#include "editor/window/ticket_surface.h"
#include "lint/layout_lint.h"

#include <exception>

namespace ombrel::editor {

PrintedViewRoom::PrintedViewRoom(TicketSurface* surface, const EditorWidgets& widgets,
                                 QObject* parent)
    : QObject(parent), surface_(surface), view_(new PrintedTicketView(surface)),
      marks_(std::make_unique<RowMarks>(surface, widgets))
{
    view_->hide();
}

PrintedViewRoom::~PrintedViewRoom() = default;

PrintedViewChoice PrintedViewRoom::choice() const
{
    return {view_->isVisibleTo(surface_), view_->zoom()};
}

void PrintedViewRoom::setZoom(double zoom)
{
    view_->setZoom(zoom);
}

void PrintedViewRoom::setShown(bool shown)
{
    shown_ = shown;
    surface_->setPreviewHidden(shown);
    view_->setVisible(shown);
    if (shown)
        view_->raise();
}

void PrintedViewRoom::showPass(const model::TicketLayout& passed, const model::PrintJob& job)
{
    std::vector<lint::Finding> findings;
    try {
        findings = lint::lintLayout(passed);
    } catch (const std::exception&) {
        findings.clear(); // out of memory: no marks rather than no window
    }
    marks_->show(findings);
    view_->showPass(passed, job, std::move(findings));
}

void PrintedViewRoom::showRecord(const model::TicketLayout& layout, const model::PrintJob& job,
                                 const std::vector<lint::Finding>& findings)
{
    view_->showPass(layout, job, findings);
}

} // namespace ombrel::editor
