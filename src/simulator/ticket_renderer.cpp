/*
 * Turns a read ticket's instructions into a dot image. render visits the instructions in order,
 * and each of drawText, drawCode and drawGraphic builds a Piece: decoded, measured, with its
 * problems. pieceFor keeps each Piece under a byte key of everything that shapes it, along with
 * the dots it changes. take reports a piece's problems and queues the pieces that draw. image then
 * lays the kept dot changes onto a one-bit image, or reuses the previous image when the queued
 * pieces are identical, or else paints every piece into a 32-bit copy of the blank. Warnings,
 * areas, queued pieces and the last checked position belong to one ticket; fonts, kept pieces and
 * the previous image last across tickets.
 */
#include "ticket_renderer.h"

#include "code_symbol.h"
#include "graphic_picture.h"
#include "print_semantics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringDecoder>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace ombrel::simulator {

namespace {

// Far beyond any text that fits a ticket; keeps the font engine's work bounded.
constexpr int kLargestFontDots = 8192;

// How many lines of its own height a text's glyphs may reach past its line.
constexpr double kClearanceLines = 8;

// Qt turns positive angles clockwise on screen, because y grows downward.
QTransform turn(int quarter_turns)
{
    return QTransform().rotate(90.0 * quarter_turns);
}

// An image turned about its top-left corner, and where its top-left corner then lies
// relative to that point.
QImage turned(const QImage& image, int quarter_turns)
{
    // For zero turns the image itself is returned, with no transform. QImage::transformed moves
    // its result to the origin, so turnedOrigin supplies the shift. For example, a 100 by 20 image
    // turned once covers x from -20 to 0, so its corner lies at (-20, 0) from the placement point.
    return quarter_turns == 0 ? image : image.transformed(turn(quarter_turns));
}

QPoint turnedOrigin(QSize size, int quarter_turns)
{
    return turn(quarter_turns).mapRect(QRect(QPoint(0, 0), size)).topLeft();
}

std::string positionText(const jobreader::Position& at)
{
    return "row " + std::to_string(at.row) + ", column " + std::to_string(at.column);
}

// A Position holds a row and a column; as a point, the column is x and the row is y.
QPoint pointOf(const jobreader::Position& at)
{
    return {at.column, at.row};
}

// Pieces kept at most, and the bytes they take; past either, they are let go and found
// again as tickets need them.
constexpr std::size_t kMostKeptPieces = 4096;
// 32 MiB.
constexpr std::size_t kMostKeptBytes = std::size_t{32} << 20;

// Appends a value's bytes to a key.
template <typename T> void put(std::string& key, const T& value)
{
    // The key holds the value's raw object bytes, so only trivially copyable types are allowed.
    static_assert(std::is_trivially_copyable_v<T>);
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

// Made afresh for every render, so a continued run never picks up where the previous ticket's text
// stopped.
struct TicketRenderer::Pen
{
    QPointF end;
    bool placed = false;
};

struct TicketRenderer::Piece
{
    // Reported again on every use of the piece, including uses from the cache.
    std::vector<std::string> problems; // told at the drawing's offset, in this order
    bool draws = false;                // false: nothing drawn, nothing placed
    // The size before turning; placed and checkFits turn it themselves.
    QSizeF size;                       // unturned, as placed
    double advance = 0;                // a text: how far the pen moves
    // A text...
    QFont font;
    QPointF start;
    int quarter_turns = 0;
    // The horizontal scale from the width and height multipliers: for example, <HW2,3> gives 1.5.
    double stretch = 1;
    // The text is drawn with its baseline at ascent, so start is the top-left corner of the text
    // line rather than its baseline.
    double ascent = 0;
    QString text;
    // The dots its glyphs can reach on the ticket (see textPiece).
    QRect reach;
    // ...or a picture.
    QImage picture;
    // The top-left corner of the already turned picture; it can lie above or left of the placement
    // point.
    QPoint corner;
    // Kept pieces only: what drawing it does to the dots; none when it cannot be set alone.
    std::optional<DotChange> dots;

    // A picture is drawn as already turned. A text is moved to its start, turned, and then
    // stretched along x only, so stretch widens the glyphs along the run's own direction. save and
    // restore keep these transforms from leaking into the next piece.
    void paint(QPainter& painter) const
    {
        if (!picture.isNull()) {
            painter.drawImage(corner, picture);
            return;
        }
        painter.save();
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.translate(start);
        painter.rotate(90.0 * quarter_turns);
        painter.scale(stretch, 1);
        painter.drawText(QPointF(0, ascent), text);
        painter.restore();
    }

    // An estimate used for the cache budget: the struct, the text at two bytes per QChar, the
    // picture, the problem strings and the dot change. The font itself is not counted.
    std::size_t bytes() const
    {
        std::size_t total = sizeof(Piece) + static_cast<std::size_t>(text.size()) * 2 +
                            static_cast<std::size_t>(picture.sizeInBytes());
        for (const std::string& problem : problems)
            total += problem.size();
        return total + (dots ? dots->bytes() : 0);
    }
};

TicketRenderer::TicketRenderer(PrinterSettings settings, Reuse reuse)
    : settings_(settings), reuse_(reuse)
{
    // Every ticket painted whole starts as a copy of this white image, and its size is the ticket
    // area used for every bounds check.
    blank_ = QImage(settings_.imageWidth(), settings_.imageHeight(), QImage::Format_RGB32);
    blank_.fill(Qt::white);
}

TicketRenderer::~TicketRenderer() = default;

RenderedTicket TicketRenderer::render(jobreader::Ticket ticket)
{
    // The reader's warnings start the list. Drawing warnings are added after them, and the stable
    // sort below interleaves both by offset while keeping the order of warnings at the same
    // offset.
    warnings_ = std::move(ticket.warnings);
    // The all-ones offset marks that no position has been checked yet, so the ticket's first
    // placement is always checked.
    last_position_checked_ = ~jobreader::Offset{0};

    RenderedTicket result;
    result.number = ticket.number;
    result.printed = ticket.printed;
    result.begin = ticket.begin;
    result.end = ticket.end;
    Pen pen;
    for (const jobreader::Instruction& instruction : ticket.instructions) {
        std::visit(
            [&](const auto& drawing) {
                using T = std::decay_t<decltype(drawing)>;
                // Runs for every kind of drawing before it is drawn, so a position outside the
                // ticket is reported even when the drawing draws nothing.
                checkPosition(drawing.placement);
                if constexpr (std::is_same_v<T, jobreader::TextRun>)
                    drawText(instruction, drawing, pen);
                else if constexpr (std::is_same_v<T, jobreader::Code>)
                    drawCode(instruction, drawing);
                else
                    drawGraphic(instruction, drawing);
            },
            instruction.drawing);
    }
    // The image must be built before pieces_ is cleared. previous_pieces_ keeps its own pointers
    // for the next comparison.
    result.image = image();
    pieces_.clear();
    std::stable_sort(warnings_.begin(), warnings_.end(),
                     [](const auto& a, const auto& b) { return a.offset < b.offset; });
    result.warnings = std::move(warnings_);
    // A moved-from vector is left in a valid but unspecified state; clearing it makes sure the
    // next ticket starts with none. The same holds for areas_.
    warnings_.clear();
    result.areas = std::move(areas_);
    areas_.clear();
    return result;
}

QImage TicketRenderer::image()
{
    // Kept dots can be used only when every queued piece has a dot change. A piece built under
    // Reuse::Whole, or one the probe could not isolate, forces painting in 32 bits.
    const bool settable =
        reuse_ == Reuse::KeptDots &&
        std::all_of(pieces_.begin(), pieces_.end(), [](const PiecePtr& p) { return p->dots; });
    if (!settable) {
        QImage drawn = blank_.copy();
        QPainter painter(&drawn);
        for (const PiecePtr& piece : pieces_)
            piece->paint(painter);
        return drawn;
    }
    // Comparing the vectors compares shared pointers, so this holds only when every drawing found
    // the very same kept pieces in the same order as the last ticket. The same QImage is then
    // returned, shared, not copied.
    if (pieces_ == previous_pieces_ && !previous_image_.isNull())
        return previous_image_;
    // Index 0 is white, so fill(0) gives a blank ticket. Each change is then laid on in drawing
    // order, so later pieces overwrite earlier ones as painting would.
    QImage dots(blank_.size(), QImage::Format_Mono);
    dots.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    dots.fill(0);
    for (const PiecePtr& piece : pieces_)
        piece->dots->applyTo(dots);
    // previous_image_ is updated only on this path; a ticket painted whole leaves the last one-bit
    // image in place.
    previous_pieces_ = pieces_;
    previous_image_ = dots;
    return dots;
}

template <typename Make>
TicketRenderer::PiecePtr TicketRenderer::pieceFor(std::string key, Make make)
{
    // Under Whole nothing is looked up or kept, and no dots are probed, so image() always paints.
    if (reuse_ == Reuse::Whole)
        return std::make_shared<const Piece>(make());
    // A hit returns the same pointer as before; this is what lets image() recognise a repeated
    // ticket.
    if (const auto found = kept_.find(key); found != kept_.end())
        return found->second;
    auto piece = std::make_shared<Piece>(make());
    if (piece->draws) {
        if (!probe_)
            probe_.emplace(blank_.size());
        // A picture changes its own rectangle only, a text the reach of its glyphs.
        piece->dots = probe_->probe(
            [&](QPainter& painter) { piece->paint(painter); },
            piece->picture.isNull() ? piece->reach : QRect(piece->corner, piece->picture.size()));
    }
    const std::size_t bytes = key.size() + piece->bytes();
    // The whole cache is dropped rather than trimmed. For example, with 10 bytes of budget left
    // and a 100-byte piece, everything goes and the count restarts at 100. Pieces still queued for
    // this ticket or held in previous_pieces_ survive through their shared pointers.
    if (kept_bytes_ + bytes > kMostKeptBytes || kept_.size() >= kMostKeptPieces) {
        kept_.clear();
        kept_bytes_ = 0;
    }
    kept_bytes_ += bytes;
    kept_.emplace(std::move(key), piece);
    return piece;
}

// Even a piece that draws nothing reports its problems, such as invalid UTF-8 or a code too large
// to draw.
void TicketRenderer::take(const PiecePtr& piece, jobreader::Offset at)
{
    for (const std::string& problem : piece->problems)
        warn(at, problem);
    if (piece->draws)
        pieces_.push_back(piece);
}

const QFont& TicketRenderer::fontFor(const jobreader::TextRun& run, jobreader::Offset at,
                                     double& stretch)
{
    const jobreader::TextStyle& style = run.style;
    // A run with no font uses F2.
    const model::FontEntry& entry =
        style.font != nullptr ? *style.font : model::fontEntry(model::FontId::F2);
    const model::PrinterFace& face = entry.printer;
    double dots = 0;
    stretch = 1;
    // A resident face scales its own dot height by the multipliers. For example, a 24-dot face at
    // <HW2,3> with <SD1> gives 48 dots and a stretch of 1.5. A scalable face takes its size from
    // semantics at the printer's resolution.
    if (entry.resident) {
        int height = style.height;
        int width = style.width;
        int scale_down = style.scale_down;
        if (height == 0 || width == 0) {
            warn(at, "size <HW" + std::to_string(height) + "," + std::to_string(width) +
                         "> has a multiplier 0, read as 1");
            height = std::max(height, 1);
            width = std::max(width, 1);
        }
        if (scale_down == 0) {
            warn(at, "scale-down <SD0> is read as <SD1>");
            scale_down = 1;
        }
        dots = static_cast<double>(face.dots) * height / scale_down;
        stretch = static_cast<double>(width) / height;
    } else {
        int size = style.size;
        if (size == 0) {
            warn(at, "scalable font size 0 is read as 1");
            size = 1;
        }
        dots = semantics::scalableFontDots(size, settings_.dotsPerInch());
    }
    // The size is rounded and held between 1 and kLargestFontDots, so a zero or huge size still
    // gives a usable font.
    const int pixels = std::clamp(static_cast<int>(std::lround(dots)), 1, kLargestFontDots);

    // The face is identified by the address of its family name's storage, not by its text. The int
    // packs the size and style: for example, 48 dots, bold and italic give 48 * 4 + 2 + 1 = 195.
    const auto key = std::make_pair(static_cast<const void*>(face.family.data()),
                                    pixels * 4 + face.bold * 2 + face.italic);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        QFont font(
            QString::fromLatin1(face.family.data(), static_cast<qsizetype>(face.family.size())));
        font.setPixelSize(pixels);
        font.setBold(face.bold);
        font.setItalic(face.italic);
        // Without antialiasing, glyph dots come out black or white, which the one-bit image and
        // the probe rely on.
        font.setStyleStrategy(QFont::NoAntialias);
        font.setKerning(false);
        // Fonts are never erased and std::map keeps its nodes in place, so the returned reference,
        // and the address drawText puts into its key, stay valid for the renderer's life.
        it = fonts_.emplace(key, font).first;
    }
    return it->second;
}

void TicketRenderer::drawText(const jobreader::Instruction& at, const jobreader::TextRun& run,
                              Pen& pen)
{
    double stretch = 1;
    const QFont& font = fontFor(run, at.offset, stretch);
    const int quarter_turns = semantics::quarterTurns(run.placement.rotation);
    // A continued run starts where the previous run of this ticket ended; otherwise, including the
    // ticket's first run, it starts at its own position.
    const QPointF start =
        run.continues && pen.placed ? pen.end : QPointF(pointOf(run.placement.at));

    std::string key = "text";
    put(key, &font); // one QFont a face and size, for the renderer's life
    put(key, stretch);
    put(key, quarter_turns);
    put(key, start.x());
    put(key, start.y());
    // The start position is part of the key, so the same words at another place are another piece,
    // because their dots differ.
    key += run.text;
    // Shaping a text is what a text costs; one that cannot reach the ticket is not shaped.
    const PiecePtr piece =
        runsAwayFromTicket(font, stretch, quarter_turns, start)
            ? std::make_shared<const Piece>(runawayTextPiece(run.text))
            : pieceFor(std::move(key),
                       [&] { return textPiece(font, stretch, quarter_turns, start, run.text); });
    take(piece, at.offset);

    // The advance is turned with the text. For example, an advance of 120 with one quarter turn
    // moves the pen by (0, 120), straight down the ticket.
    pen.end = start + turn(quarter_turns).map(QPointF(piece->advance, 0));
    pen.placed = true;
    jobreader::Placement where = run.placement;
    where.at = {static_cast<int>(std::lround(start.y())), static_cast<int>(std::lround(start.x()))};
    placed(where, piece->size, at.offset, "text");
}

// Builds a strip that starts one clearance behind start and runs 1e9 dots along the text's
// direction, with a height of one line plus a clearance on each side. If even that strip misses
// the ticket, no length of text can show. For example, on a ticket 800 by 1200, an unturned run at
// y 5000 with a line of 30 and a clearance of 300 covers y 4700 to 5330 and misses.
bool TicketRenderer::runsAwayFromTicket(const QFont& font, double stretch, int quarter_turns,
                                        QPointF start) const
{
    // The strip the text may cover, with the clearance a drawn text gets, as far along its
    // direction as any text can reach.
    const double line = QFontMetricsF(font).height();
    const double clearance = kClearanceLines * line + font.pixelSize() * stretch;
    constexpr double kFarther = 1e9;
    const QRectF strip =
        turn(quarter_turns)
            .mapRect(QRectF(-clearance, -clearance, kFarther, line + 2 * clearance))
            .translated(start);
    return !strip.intersects(QRectF(0, 0, blank_.width(), blank_.height()));
}

// Static because it needs nothing from the renderer: the text is decoded only to report invalid
// UTF-8.
TicketRenderer::Piece TicketRenderer::runawayTextPiece(const std::string& bytes)
{
    Piece piece;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoded only to find what is not UTF-8: the text itself is not kept.
    const QString text =
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        piece.problems.push_back(
            "text is not valid UTF-8; the bytes that are not are shown as \uFFFD");
    return piece;
}

TicketRenderer::Piece TicketRenderer::textPiece(const QFont& font, double stretch,
                                                int quarter_turns, QPointF start,
                                                const std::string& bytes) const
{
    Piece piece;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text =
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        piece.problems.push_back(
            "text is not valid UTF-8; the bytes that are not are shown as \uFFFD");

    const QFontMetricsF metrics(font);
    // Nothing past the ticket's diagonal can show; a long text is cut there.
    const double diagonal = std::hypot(blank_.width(), blank_.height());
    // The narrowest glyph is assumed to be a fifth of the pixel size, times the stretch, with at
    // least 0.1. For example, a diagonal of 1000 with a 25-dot font gives a narrowest of 5 and
    // keeps 202 characters. The cut also shortens the advance, and so where the pen ends.
    const double narrowest = std::max(0.1, font.pixelSize() * 0.2 * stretch);
    const auto most = static_cast<qsizetype>(diagonal / narrowest) + 2;
    if (text.size() > most)
        text.truncate(most);

    piece.advance = metrics.horizontalAdvance(text) * stretch;
    piece.size = QSizeF(piece.advance, metrics.ascent() + metrics.descent());
    // A text far off the ticket is measured, for the pen and its area, but not drawn:
    // drawing it would shape it twice more, for no dot. Glyphs reach past their line
    // (accents stacked on accents), so only a text well clear of the ticket is left out.
    const double clearance = kClearanceLines * piece.size.height() + font.pixelSize() * stretch;
    const QRectF reach = turn(quarter_turns)
                             .mapRect(QRectF(QPointF(0, 0), piece.size))
                             .translated(start)
                             .adjusted(-clearance, -clearance, clearance, clearance);
    // This decides whether the text is drawn at all; a piece that does not draw is never queued by
    // take.
    piece.draws = reach.intersects(QRectF(0, 0, blank_.width(), blank_.height()));
    // The same reach bounds the dots the probe looks at: the glyphs of a text that is drawn
    // stay as close to their line as those of one that is left out.
    piece.reach = reach.toAlignedRect().adjusted(-1, -1, 1, 1);
    piece.font = font;
    piece.start = start;
    piece.quarter_turns = quarter_turns;
    piece.stretch = stretch;
    piece.ascent = metrics.ascent();
    piece.text = std::move(text);
    return piece;
}

void TicketRenderer::drawCode(const jobreader::Instruction& at, const jobreader::Code& code)
{
    const std::string name(code.symbology->name);
    const bool barcode = code.symbology->kind == model::FieldKind::Barcode;
    const int quarter_turns = semantics::quarterTurns(code.placement.rotation);
    // An orientation of 0 means no letter was given; otherwise the letter is checked only for
    // barcodes, and the rotation always wins.
    if (barcode && code.orientation != 0) {
        const char expected = model::orientationLetter(code.placement.rotation).front();
        if (code.orientation != expected)
            warn(at.offset,
                 name + " orientation letter " + code.orientation +
                     " does not match the rotation in force; drawn as the rotation says");
    }
    int bar_width = code.bar_width;
    if (bar_width == 0) {
        warn(at.offset, "bar width <X0> is read as <X1>");
        bar_width = 1;
    }
    // For 2D codes this height is unused, because codePiece takes their height from the modules,
    // but it is still part of the key.
    const int bar_height = code.height * semantics::kBarcodeHeightUnit;
    // This returns before any piece, area or fit check is made, so a zero-height barcode leaves
    // only this warning.
    if (barcode && bar_height == 0) {
        warn(at.offset, name + " has height 0; nothing drawn");
        return;
    }

    std::string key = "code";
    // The symbology is keyed by its address, so identical data in another symbology gives another
    // piece.
    put(key, code.symbology);
    put(key, bar_width);
    put(key, bar_height);
    put(key, quarter_turns);
    put(key, code.placement.at);
    key += code.data;
    const PiecePtr piece = pieceFor(
        std::move(key), [&] { return codePiece(code, bar_width, bar_height, quarter_turns); });
    take(piece, at.offset);
    // Unlike text, a code that draws nothing records no area.
    if (piece->draws)
        placed(code.placement, piece->size, at.offset, barcode ? "barcode" : "2D code");
}

TicketRenderer::Piece TicketRenderer::codePiece(const jobreader::Code& code, int bar_width,
                                                int bar_height, int quarter_turns) const
{
    Piece piece;
    const std::string name(code.symbology->name);
    const bool barcode = code.symbology->kind == model::FieldKind::Barcode;
    CodeSymbol symbol = encodeCode(code);
    piece.problems = std::move(symbol.problems);
    // With no modules, only the encoder's problems remain, and the piece does not draw.
    if (symbol.modules.isNull())
        return piece;

    // A barcode's modules widen by the bar width to the bar height; a 2D code scales both ways.
    // For example, 25 by 25 modules at <X4> become 100 by 100 dots.
    const QSize size(symbol.modules.width() * bar_width,
                     barcode ? bar_height : symbol.modules.height() * bar_width);
    const QSize screen(blank_.width(), blank_.height());
    // Beyond four times the ticket's size on either side, the code is refused rather than scaled.
    if (size.width() > 4 * screen.width() || size.height() > 4 * screen.height()) {
        piece.problems.push_back(name + " of " + std::to_string(size.width()) + " by " +
                                 std::to_string(size.height()) +
                                 " dots is far larger than the ticket; nothing drawn");
        return piece;
    }
    // QImage::scaled with only a size ignores the aspect ratio and uses fast transformation, so
    // each module becomes a solid block of dots.
    piece.picture = turned(symbol.modules.scaled(size), quarter_turns);
    piece.corner = pointOf(code.placement.at) + turnedOrigin(size, quarter_turns);
    piece.size = QSizeF(size);
    piece.draws = true;
    return piece;
}

void TicketRenderer::drawGraphic(const jobreader::Instruction& at,
                                 const jobreader::Graphic& graphic)
{
    const int quarter_turns = semantics::quarterTurns(graphic.placement.rotation);
    std::string key = "graphic";
    put(key, graphic.format);
    put(key, quarter_turns);
    put(key, graphic.placement.at);
    // The raw bytes are part of the key, so the same graphic at another position or turn is
    // decoded again as another piece.
    key += graphic.bytes;
    const PiecePtr piece =
        pieceFor(std::move(key), [&] { return graphicPiece(graphic, quarter_turns); });
    take(piece, at.offset);
    if (piece->draws)
        placed(graphic.placement, piece->size, at.offset, "graphic");
}

TicketRenderer::Piece TicketRenderer::graphicPiece(const jobreader::Graphic& graphic,
                                                   int quarter_turns) const
{
    Piece piece;
    const char* format = graphic.format == jobreader::GraphicFormat::Pcx ? "PCX" : "BMP";
    DecodedPicture picture = readGraphic(graphic);
    // A problem is reported even when an image still came out; only a null image adds "nothing
    // drawn".
    if (!picture.problem.empty())
        piece.problems.push_back(std::string(format) + " graphic: " + picture.problem +
                                 (picture.image.isNull() ? "; nothing drawn" : ""));
    if (picture.image.isNull())
        return piece;
    piece.picture = turned(picture.image, quarter_turns);
    piece.corner =
        pointOf(graphic.placement.at) + turnedOrigin(picture.image.size(), quarter_turns);
    piece.size = QSizeF(picture.image.size());
    piece.draws = true;
    return piece;
}

void TicketRenderer::checkPosition(const jobreader::Placement& placement)
{
    // Several instructions can share one position command. Only a repeat of the immediately
    // preceding offset is skipped, so alternating positions are checked again.
    if (placement.position_offset == last_position_checked_)
        return;
    last_position_checked_ = placement.position_offset;
    const jobreader::Position& at = placement.at;
    // Rows must lie in [0, height) and columns in [0, width).
    if (at.row < 0 || at.column < 0 || at.row >= blank_.height() || at.column >= blank_.width())
        warn(placement.position_offset,
             "position " + positionText(at) + " lies outside the ticket (" +
                 std::to_string(blank_.height()) + " rows by " + std::to_string(blank_.width()) +
                 " columns of dots); what falls on the ticket is drawn");
}

void TicketRenderer::placed(const jobreader::Placement& placement, QSizeF size,
                            jobreader::Offset at, const char* what)
{
    const QRectF box = turn(semantics::quarterTurns(placement.rotation))
                           .mapRect(QRectF(QPointF(0, 0), size))
                           .translated(pointOf(placement.at));
    // The area is the turned box at the placement point, aligned to whole dots; it can reach past
    // the ticket.
    areas_.push_back({at, box.toAlignedRect()});
    checkFits(placement, size, at, what);
}

void TicketRenderer::checkFits(const jobreader::Placement& placement, QSizeF size,
                               jobreader::Offset at, const char* what)
{
    const QRectF ticket(0, 0, blank_.width(), blank_.height());
    // checkPosition has already reported a start outside the ticket, so one drawing never gets
    // both warnings.
    if (!ticket.contains(QPointF(pointOf(placement.at))))
        return; // told already: the position is outside
    const QRectF box = turn(semantics::quarterTurns(placement.rotation))
                           .mapRect(QRectF(QPointF(0, 0), size))
                           .translated(pointOf(placement.at));
    // Half a dot of tolerance lets a fractional text box that ends just past the edge pass. For
    // example, a box ending at width + 0.3 raises no warning.
    constexpr double kTolerance = 0.5;
    if (!ticket.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(box))
        warn(at, std::string(what) + " at " + positionText(placement.at) +
                     " runs past the ticket's edge and is cut off there");
}

void TicketRenderer::warn(jobreader::Offset at, std::string reason)
{
    // Warnings are kept in call order here and sorted by offset at the end of render.
    warnings_.push_back({at, std::move(reason)});
}

} // namespace ombrel::simulator
