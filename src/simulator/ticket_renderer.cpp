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

namespace ombrel::simulator {

namespace {

// Far beyond any text that fits a ticket; keeps the font engine's work bounded.
constexpr int kLargestFontDots = 8192;

QTransform turn(int quarter_turns)
{
    return QTransform().rotate(90.0 * quarter_turns);
}

// An image turned about its top-left corner, and where its top-left corner then lies
// relative to that point.
QImage turned(const QImage& image, int quarter_turns)
{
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

QPoint pointOf(const jobreader::Position& at)
{
    return {at.column, at.row};
}

} // namespace

struct TicketRenderer::Pen
{
    QPointF end;
    bool placed = false;
};

TicketRenderer::TicketRenderer(PrinterSettings settings) : settings_(settings)
{
    blank_ = QImage(settings_.imageWidth(), settings_.imageHeight(), QImage::Format_RGB32);
    blank_.fill(Qt::white);
}

RenderedTicket TicketRenderer::render(jobreader::Ticket ticket)
{
    warnings_ = std::move(ticket.warnings);
    last_position_checked_ = ~jobreader::Offset{0};

    RenderedTicket result;
    result.number = ticket.number;
    result.printed = ticket.printed;
    result.begin = ticket.begin;
    result.end = ticket.end;
    result.image = blank_.copy();
    {
        QPainter painter(&result.image);
        Pen pen;
        for (const jobreader::Instruction& instruction : ticket.instructions) {
            std::visit(
                [&](const auto& drawing) {
                    using T = std::decay_t<decltype(drawing)>;
                    checkPosition(drawing.placement);
                    if constexpr (std::is_same_v<T, jobreader::TextRun>)
                        drawText(painter, instruction, drawing, pen);
                    else if constexpr (std::is_same_v<T, jobreader::Code>)
                        drawCode(painter, instruction, drawing);
                    else
                        drawGraphic(painter, instruction, drawing);
                },
                instruction.drawing);
        }
    }
    std::stable_sort(warnings_.begin(), warnings_.end(),
                     [](const auto& a, const auto& b) { return a.offset < b.offset; });
    result.warnings = std::move(warnings_);
    warnings_.clear();
    result.areas = std::move(areas_);
    areas_.clear();
    return result;
}

const QFont& TicketRenderer::fontFor(const jobreader::TextRun& run, jobreader::Offset at,
                                     double& stretch)
{
    const jobreader::TextStyle& style = run.style;
    const model::FontEntry& entry =
        style.font != nullptr ? *style.font : model::fontEntry(model::FontId::F2);
    const model::PrinterFace& face = entry.printer;
    double dots = 0;
    stretch = 1;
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
    const int pixels = std::clamp(static_cast<int>(std::lround(dots)), 1, kLargestFontDots);

    const auto key = std::make_pair(static_cast<const void*>(face.family.data()),
                                    pixels * 4 + face.bold * 2 + face.italic);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        QFont font(
            QString::fromLatin1(face.family.data(), static_cast<qsizetype>(face.family.size())));
        font.setPixelSize(pixels);
        font.setBold(face.bold);
        font.setItalic(face.italic);
        font.setStyleStrategy(QFont::NoAntialias);
        font.setKerning(false);
        it = fonts_.emplace(key, font).first;
    }
    return it->second;
}

void TicketRenderer::drawText(QPainter& painter, const jobreader::Instruction& at,
                              const jobreader::TextRun& run, Pen& pen)
{
    double stretch = 1;
    const QFont& font = fontFor(run, at.offset, stretch);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text =
        decoder.decode(QByteArrayView(run.text.data(), static_cast<qsizetype>(run.text.size())));
    if (decoder.hasError())
        warn(at.offset, "text is not valid UTF-8; the bytes that are not are shown as \uFFFD");

    const QFontMetricsF metrics(font);
    // Nothing past the ticket's diagonal can show; a long text is cut there.
    const double diagonal = std::hypot(blank_.width(), blank_.height());
    const double narrowest = std::max(0.1, font.pixelSize() * 0.2 * stretch);
    const auto most = static_cast<qsizetype>(diagonal / narrowest) + 2;
    if (text.size() > most)
        text.truncate(most);

    const int quarter_turns = semantics::quarterTurns(run.placement.rotation);
    const QPointF start =
        run.continues && pen.placed ? pen.end : QPointF(pointOf(run.placement.at));
    const double advance = metrics.horizontalAdvance(text) * stretch;

    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.translate(start);
    painter.rotate(90.0 * quarter_turns);
    painter.scale(stretch, 1);
    painter.drawText(QPointF(0, metrics.ascent()), text);
    painter.restore();

    pen.end = start + turn(quarter_turns).map(QPointF(advance, 0));
    pen.placed = true;
    jobreader::Placement where = run.placement;
    where.at = {static_cast<int>(std::lround(start.y())), static_cast<int>(std::lround(start.x()))};
    placed(where, QSizeF(advance, metrics.ascent() + metrics.descent()), at.offset, "text");
}

void TicketRenderer::drawCode(QPainter& painter, const jobreader::Instruction& at,
                              const jobreader::Code& code)
{
    const std::string name(code.symbology->name);
    const bool barcode = code.symbology->kind == model::FieldKind::Barcode;
    const int quarter_turns = semantics::quarterTurns(code.placement.rotation);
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
    const int bar_height = code.height * semantics::kBarcodeHeightUnit;
    if (barcode && bar_height == 0) {
        warn(at.offset, name + " has height 0; nothing drawn");
        return;
    }

    CodeSymbol symbol = encodeCode(code);
    for (std::string& problem : symbol.problems)
        warn(at.offset, std::move(problem));
    if (symbol.modules.isNull())
        return;

    const QSize size(symbol.modules.width() * bar_width,
                     barcode ? bar_height : symbol.modules.height() * bar_width);
    const QSize screen(blank_.width(), blank_.height());
    if (size.width() > 4 * screen.width() || size.height() > 4 * screen.height()) {
        warn(at.offset, name + " of " + std::to_string(size.width()) + " by " +
                            std::to_string(size.height()) +
                            " dots is far larger than the ticket; nothing drawn");
        return;
    }
    const QImage bars = turned(symbol.modules.scaled(size), quarter_turns);
    painter.drawImage(pointOf(code.placement.at) + turnedOrigin(size, quarter_turns), bars);
    placed(code.placement, size, at.offset, barcode ? "barcode" : "2D code");
}

void TicketRenderer::drawGraphic(QPainter& painter, const jobreader::Instruction& at,
                                 const jobreader::Graphic& graphic)
{
    const char* format = graphic.format == jobreader::GraphicFormat::Pcx ? "PCX" : "BMP";
    DecodedPicture picture = readGraphic(graphic);
    if (!picture.problem.empty())
        warn(at.offset, std::string(format) + " graphic: " + picture.problem +
                            (picture.image.isNull() ? "; nothing drawn" : ""));
    if (picture.image.isNull())
        return;
    const int quarter_turns = semantics::quarterTurns(graphic.placement.rotation);
    const QImage image = turned(picture.image, quarter_turns);
    painter.drawImage(
        pointOf(graphic.placement.at) + turnedOrigin(picture.image.size(), quarter_turns), image);
    placed(graphic.placement, picture.image.size(), at.offset, "graphic");
}

void TicketRenderer::checkPosition(const jobreader::Placement& placement)
{
    if (placement.position_offset == last_position_checked_)
        return;
    last_position_checked_ = placement.position_offset;
    const jobreader::Position& at = placement.at;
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
    areas_.push_back({at, box.toAlignedRect()});
    checkFits(placement, size, at, what);
}

void TicketRenderer::checkFits(const jobreader::Placement& placement, QSizeF size,
                               jobreader::Offset at, const char* what)
{
    const QRectF ticket(0, 0, blank_.width(), blank_.height());
    if (!ticket.contains(QPointF(pointOf(placement.at))))
        return; // told already: the position is outside
    const QRectF box = turn(semantics::quarterTurns(placement.rotation))
                           .mapRect(QRectF(QPointF(0, 0), size))
                           .translated(pointOf(placement.at));
    constexpr double kTolerance = 0.5;
    if (!ticket.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(box))
        warn(at, std::string(what) + " at " + positionText(placement.at) +
                     " runs past the ticket's edge and is cut off there");
}

void TicketRenderer::warn(jobreader::Offset at, std::string reason)
{
    warnings_.push_back({at, std::move(reason)});
}

} // namespace ombrel::simulator
