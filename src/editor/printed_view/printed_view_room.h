#pragma once

#include "editor/printed_view/printed_ticket_view.h"
#include "lint/finding.h"
#include "model/print_job.h"
#include "model/ticket_layout.h"

#include <QObject>

#include <memory>
#include <vector>

namespace ombrel::editor {

class EditedLayout;
struct EditorWidgets;
class FieldPlacement;
class LayoutHistory;
class RowMarks;
class RowSelection;
class TicketSurface;

// The "Printed ticket" view of the preview area and the grid's marks of rows that will
// print wrong: what each pass's job prints, or a merged record's tickets. It owns the view
// and the marks; the window says which view shows and hands it what to show.
class PrintedViewRoom : public QObject
{
    Q_OBJECT

public:
    PrintedViewRoom(TicketSurface* surface, const EditorWidgets& widgets, QObject* parent);
    ~PrintedViewRoom() override;

    // Which view shows, and the printed view's zoom, snapping and rulers.
    PrintedViewChoice choice() const;
    void setZoom(double zoom);
    void setSnap(bool on, int dots);
    void setRulerMillimetres(bool millimetres);

    // Fields are picked and moved on the printed ticket from now on.
    void placeFields(EditedLayout& edited, LayoutHistory& history, RowSelection& selection);
    PrintedTicketView* view() const { return view_; }
    // The printed view takes the preview area, or gives it back to the design's preview.
    void setShown(bool shown);
    bool shown() const { return shown_; }

    // A pass's layout and job: the checks' findings are marked on the grid and on the ticket.
    void showPass(const model::TicketLayout& passed, const model::PrintJob& job);
    // A merged record's tickets, with what was found of them.
    void showRecord(const model::TicketLayout& layout, const model::PrintJob& job,
                    const std::vector<lint::Finding>& findings);

private:
    TicketSurface* surface_;
    const EditorWidgets& widgets_;
    PrintedTicketView* view_;
    FieldPlacement* placement_ = nullptr;
    bool snap_ = false;
    int snap_dots_ = 10;
    bool ruler_millimetres_ = false;
    std::unique_ptr<RowMarks> marks_;
    bool shown_ = false;
};

} // namespace ombrel::editor
