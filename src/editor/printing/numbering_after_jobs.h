#pragma once

#include "model/ticket_layout.h"

#include <QObject>

namespace ombrel::model {
class LayoutWriter;
}

namespace ombrel::editor {

class EditedLayout;
class LayoutHistory;

// Numbered rows and serial numbers after a job: a row with an increment continues its
// series, and a layout printing ${serial} starts after the last number that may have
// printed, once tickets of the job have gone out. Repaints never move the numbers; only
// jobs do.
class NumberingAfterJobs : public QObject
{
    Q_OBJECT

public:
    // Writes the rows' new texts through `controls`, so that the window's controls show them.
    NumberingAfterJobs(EditedLayout& edited, model::LayoutWriter& controls, LayoutHistory& history,
                       QObject* parent);

    // A job made from `made_from` was handed to a route. A job whose serials came from the
    // shared counter leaves the layout's own serial where it is: the counter moved on.
    void jobHandedOver(const model::TicketLayout& made_from, bool serial_from_counter = false)
    {
        sent_layout_ = made_from;
        serial_from_counter_ = serial_from_counter;
    }
    // So many tickets of that job went out.
    void ticketsWentOut(qint64 tickets_out);

private:
    void continueSerial(qint64 tickets_out);

    EditedLayout& edited_;
    model::LayoutWriter& controls_;
    LayoutHistory& history_;
    // The layout the job last handed to a route was made from.
    model::TicketLayout sent_layout_;
    bool serial_from_counter_ = false;
};

} // namespace ombrel::editor
