/*
 * Owns the printed-ticket view, parented to the ticket surface, and the grid's row marks. It keeps
 * the snapping and ruler settings that choice() reports. A pass's layout is checked here, and the
 * findings go both to the marks and to the view. Field placement on the canvas starts only after
 * placeFields() is called, which then receives the stored snap setting.
 */
#include "editor/printed_view/printed_view_room.h"

#include "editor/grid/row_marks.h"
#include "editor/printed_view/field_placement.h"
#include "editor/printed_view/printed_ticket_canvas.h"
#include "editor/window/ticket_surface.h"
#include "lint/layout_lint.h"

#include <algorithm>
#include <exception>

namespace ombrel::editor {

PrintedViewRoom::PrintedViewRoom(TicketSurface* surface, const EditorWidgets& widgets,
                                 QObject* parent)
    : QObject(parent), surface_(surface), widgets_(widgets), view_(new PrintedTicketView(surface)),
      marks_(std::make_unique<RowMarks>(surface, widgets))
{
    view_->hide();
}

PrintedViewRoom::~PrintedViewRoom() = default;

PrintedViewChoice PrintedViewRoom::choice() const
{
    return {view_->isVisibleTo(surface_), view_->zoom(), snap_, snap_dots_, ruler_millimetres_};
}

void PrintedViewRoom::setZoom(double zoom)
{
    view_->setZoom(zoom);
}

void PrintedViewRoom::setSnap(bool on, int dots)
{
    snap_ = on;
    // The snap step is at least 1 dot. Snapping turned off reaches the placement as 0.
    snap_dots_ = std::max(1, dots);
    // Before placeFields() is called there is no placement, so the setting waits until
    // placeFields() applies it.
    if (placement_ != nullptr)
        placement_->setSnapDots(snap_ ? snap_dots_ : 0);
}

void PrintedViewRoom::setRulerMillimetres(bool millimetres)
{
    ruler_millimetres_ = millimetres;
    view_->canvas()->setRulerMillimetres(millimetres);
}

void PrintedViewRoom::placeFields(EditedLayout& edited, LayoutHistory& history,
                                  RowSelection& selection)
{
    placement_ = new FieldPlacement(edited, widgets_, history, selection, view_->canvas(), this);
    placement_->setSnapDots(snap_ ? snap_dots_ : 0);
}

void PrintedViewRoom::setShown(bool shown)
{
    shown_ = shown;
    // The design's preview is hidden while the printed view takes the area, and it is shown again
    // when the printed view is hidden.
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
    // Unlike showPass(), a record's findings go only to the view, and the grid's marks stay as
    // they were.
    view_->showPass(layout, job, findings);
}

} // namespace ombrel::editor
