#pragma once

#include "dot_probe.h"
#include "jobreader/ticket.h"
#include "printer_settings.h"

#include <QFont>
#include <QImage>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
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
// The image is one bit a dot (Format_Mono, index 0 white, 1 black), unless something drawn
// left a dot that is neither (a colour glyph of a fallback font): then it is the ticket as
// drawn in 32 bits, and the dots are its pixels cut at half grey.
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

// Draws tickets as the printer would print them. Keeps its fonts from ticket to ticket, and
// the dots of what it drew: a text, code or graphic drawn again the same at the same place
// (the rows a ticket repeats, every copy of a job) is laid on the ticket's dots as they were
// found the first time instead of being drawn again, and a ticket drawn the same as the one
// before is that ticket's image again (the very QImage, shared).
class TicketRenderer
{
public:
    // Whole: every ticket drawn from nothing in 32 bits, nothing kept; the images the kept
    // dots must equal.
    enum class Reuse
    {
        KeptDots,
        Whole,
    };

    explicit TicketRenderer(PrinterSettings settings, Reuse reuse = Reuse::KeptDots);
    ~TicketRenderer();

    RenderedTicket render(jobreader::Ticket ticket);

    const PrinterSettings& settings() const { return settings_; }

private:
    struct Pen;   // where the next text run continues
    struct Piece; // one drawing with what it told, ready to paint, and its dots
    using PiecePtr = std::shared_ptr<const Piece>;

    void drawText(const jobreader::Instruction& at, const jobreader::TextRun& run, Pen& pen);
    void drawCode(const jobreader::Instruction& at, const jobreader::Code& code);
    void drawGraphic(const jobreader::Instruction& at, const jobreader::Graphic& graphic);
    Piece textPiece(const QFont& font, double stretch, int quarter_turns, QPointF start,
                    const std::string& bytes) const;
    // A text that starts off the ticket and runs away from it: it draws nothing however long
    // it is, so it is not measured, and the pen stays at its start.
    bool runsAwayFromTicket(const QFont& font, double stretch, int quarter_turns,
                            QPointF start) const;
    static Piece runawayTextPiece(const std::string& bytes);
    Piece codePiece(const jobreader::Code& code, int bar_width, int bar_height,
                    int quarter_turns) const;
    Piece graphicPiece(const jobreader::Graphic& graphic, int quarter_turns) const;
    // The piece kept under key, or the one make() gives, kept with its dots.
    template <typename Make> PiecePtr pieceFor(std::string key, Make make);
    // Tells a piece's problems and, when it draws, notes it to be drawn.
    void take(const PiecePtr& piece, jobreader::Offset at);
    // The ticket of the pieces noted: their kept dots laid one after the other, or, when one
    // has none (or nothing is kept), the pieces drawn whole in 32 bits.
    QImage image();
    void checkPosition(const jobreader::Placement& placement);
    // Notes where a drawing of this size went, and warns when it runs past the ticket's edge.
    void placed(const jobreader::Placement& placement, QSizeF size, jobreader::Offset at,
                const char* what);
    void checkFits(const jobreader::Placement& placement, QSizeF size, jobreader::Offset at,
                   const char* what);
    const QFont& fontFor(const jobreader::TextRun& run, jobreader::Offset at, double& stretch);
    void warn(jobreader::Offset at, std::string reason);

    PrinterSettings settings_;
    Reuse reuse_;
    QImage blank_;
    std::map<std::pair<const void*, int>, QFont> fonts_;
    std::optional<DotProbe> probe_; // made when first needed
    std::unordered_map<std::string, PiecePtr> kept_;
    std::size_t kept_bytes_ = 0;
    std::vector<PiecePtr> previous_pieces_;
    QImage previous_image_;

    // Of the ticket being drawn.
    std::vector<jobreader::Warning> warnings_;
    std::vector<DrawnArea> areas_;
    std::vector<PiecePtr> pieces_;
    jobreader::Offset last_position_checked_ = ~jobreader::Offset{0};
};

} // namespace ombrel::simulator
