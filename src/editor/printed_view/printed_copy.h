#pragma once

#include "lint/finding.h"
#include "model/print_job.h"
#include "model/ticket_layout.h"
#include "simulator/printer_settings.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace ombrel::simulator {
class TicketPrinter;
struct RenderedTicket;
} // namespace ombrel::simulator

namespace ombrel::editor {

// A row that will print wrong, where it lies on the printed ticket: the dots its drawings
// cover on the ticket, or a small square at its position when it draws nothing there.
struct TicketMark
{
    int row = 0; // 0 to 17
    QRect dots;
    QStringList texts; // what is wrong, one sentence each
};

// Where a row's drawings lie on the printed ticket, and where its position puts it: for
// finding the row under the pointer and saying what it is.
struct FieldArea
{
    int row = 0; // 0 to 17
    QRect dots;
    QString font;
    int at_row = 0;    // the row's position in dots, down
    int at_column = 0; // and across
};

// One copy of the job as the simulated printer prints it, with what prints wrong on it.
struct PrintedCopy
{
    QImage image;            // one pixel a dot; null when no ticket can be printed
    QString note;            // why there is no image
    std::int64_t copy = 0;   // counted from 0
    std::int64_t copies = 0; // tickets in the job
    std::vector<TicketMark> marks;
    QStringList lines;             // every finding and warning, "row 3: ..."; rows counted from 1
    std::vector<FieldArea> fields; // every row that drew on the ticket, in the job's order
};

// Prints one copy of a pass's job on the printer simulator, the same code ombrel-printer
// runs, and finds where the layout checks' findings and the printer's warnings lie on it.
// Takes only that copy's bytes out of the job, so its cost does not grow with the copies.
class PrintedCopyMaker
{
public:
    PrintedCopyMaker();
    ~PrintedCopyMaker();

    // `layout` is the layout the job was made of, before the pass wrote anything back.
    PrintedCopy make(const model::TicketLayout& layout, const model::PrintJob& job,
                     std::int64_t copy, const std::vector<lint::Finding>& findings);

private:
    simulator::TicketPrinter& printerFor(const simulator::PrinterSettings& settings);

    std::unique_ptr<simulator::TicketPrinter> printer_;
    std::unique_ptr<simulator::RenderedTicket> printed_;
};

// The words of a printer warning about a row: "row 3: the printer: ...".
QString printerWarningText(int row, const std::string& reason);

} // namespace ombrel::editor
