#pragma once

#include "jobreader/ticket.h"
#include "printer_settings.h"

#include <QFont>
#include <QImage>

#include <map>
#include <vector>

class QPainter;

namespace ombrel::simulator {

// Where one drawing of a ticket went: the offset of its instruction and the dots it covers,
// in the image's coordinates (it may reach past the ticket's edge).
struct DrawnArea
{
    jobreader::Offset offset = 0;
    QRect dots;
};

// One printed ticket: its image, 1 pixel a dot, black on white, the size of the ticket;
// and every problem met while reading and drawing it, in the order of the job's bytes.
struct RenderedTicket
{
    std::uint64_t number = 0; // 1 for the job's first ticket
    QImage image;
    std::vector<jobreader::Warning> warnings;
    std::vector<DrawnArea> areas; // every drawing, in the order drawn
    bool printed = false;         // ended by "<p>"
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
    // Notes where a drawing of this size went, and warns when it runs past the ticket's edge.
    void placed(const jobreader::Placement& placement, QSizeF size, jobreader::Offset at,
                const char* what);
    void checkFits(const jobreader::Placement& placement, QSizeF size, jobreader::Offset at,
                   const char* what);
    const QFont& fontFor(const jobreader::TextRun& run, jobreader::Offset at, double& stretch);
    void warn(jobreader::Offset at, std::string reason);

    PrinterSettings settings_;
    QImage blank_;
    std::map<std::pair<const void*, int>, QFont> fonts_;

    // Of the ticket being drawn.
    std::vector<jobreader::Warning> warnings_;
    std::vector<DrawnArea> areas_;
    jobreader::Offset last_position_checked_ = ~jobreader::Offset{0};
};

} // namespace ombrel::simulator
