#pragma once

#include "jobreader/ticket.h"
#include "printer_settings.h"

#include <QFont>
#include <QImage>

#include <map>
#include <vector>

class QPainter;

namespace ombrel::simulator {

// One printed ticket: its image, 1 pixel a dot, black on white, the size of the ticket;
// and every problem met while reading and drawing it, in the order of the job's bytes.
struct RenderedTicket
{
    std::uint64_t number = 0; // 1 for the job's first ticket
    QImage image;
    std::vector<jobreader::Warning> warnings;
    bool printed = false; // ended by "<p>"
    jobreader::Offset begin = 0;
    jobreader::Offset end = 0;
};

// Draws tickets as the printer would print them. Keeps its fonts from ticket to ticket.
class TicketRenderer
{
public:
    explicit TicketRenderer(PrinterSettings settings);

    RenderedTicket render(jobreader::Ticket ticket);

    const PrinterSettings& settings() const { return settings_; }

private:
    struct Pen; // where the next text run continues

    void drawText(QPainter& painter, const jobreader::Instruction& at,
                  const jobreader::TextRun& run, Pen& pen);
    void drawCode(QPainter& painter, const jobreader::Instruction& at, const jobreader::Code& code);
    void drawGraphic(QPainter& painter, const jobreader::Instruction& at,
                     const jobreader::Graphic& graphic);
    void checkPosition(const jobreader::Placement& placement);
    // Warns when a drawing of this size at this placement runs past the ticket's edge.
    void checkFits(const jobreader::Placement& placement, QSizeF size, jobreader::Offset at,
                   const char* what);
    const QFont& fontFor(const jobreader::TextRun& run, jobreader::Offset at, double& stretch);
    void warn(jobreader::Offset at, std::string reason);

    PrinterSettings settings_;
    QImage blank_;
    std::map<std::pair<const void*, int>, QFont> fonts_;

    // Of the ticket being drawn.
    std::vector<jobreader::Warning> warnings_;
    jobreader::Offset last_position_checked_ = ~jobreader::Offset{0};
};

} // namespace ombrel::simulator
