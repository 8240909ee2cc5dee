/*
 * Turns one painter drawing into a bit-level DotChange and applies such changes to a one-bit
 * ticket. probe draws on two kept RGB32 tickets, one white and one black, scans for the box of
 * dots that differ from blank, records which dots were set and to what, then repaints that box
 * blank so both tickets are ready for the next drawing. applyTo writes back only the covered bits
 * of a change's box.
 */
#include "dot_probe.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace ombrel::simulator {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

const QRgb* lineOf(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// A dot left alone shows each ticket's own background.
bool untouched(QRgb on_white, QRgb on_black)
{
    return on_white == kWhite && on_black == kBlack;
}

} // namespace

void DotChange::applyTo(QImage& dots) const
{
    for (int row = 0; row < rows; ++row) {
        uchar* line = dots.scanLine(top + row) + left_byte;
        const std::size_t at =
            static_cast<std::size_t>(row) * static_cast<std::size_t>(width_bytes);
        for (int i = 0; i < width_bytes; ++i)
            line[i] = static_cast<uchar>((line[i] & ~covered[at + i]) | black[at + i]);
    }
}

DotProbe::DotProbe(QSize ticket)
    : on_white_(ticket, QImage::Format_RGB32), on_black_(ticket, QImage::Format_RGB32),
      white_line_(static_cast<std::size_t>(ticket.width()), kWhite),
      black_line_(static_cast<std::size_t>(ticket.width()), kBlack)
{
    on_white_.fill(kWhite);
    on_black_.fill(kBlack);
}

std::optional<DotChange> DotProbe::probe(const std::function<void(QPainter&)>& draw, QRect within)
{
    for (QImage* ticket : {&on_white_, &on_black_}) {
        QPainter painter(ticket);
        draw(painter);
    }

    // The box of the dots the drawing changed on either ticket.
    within = within.isNull() ? on_white_.rect() : within.intersected(on_white_.rect());
    if (within.isEmpty())
        return DotChange{};
    // Only the box's own stretch of each line is looked at.
    const auto line_bytes = static_cast<std::size_t>(within.width()) * sizeof(QRgb);
    int top = -1;
    int bottom = -1;
    // Starts past the right edge and right before the left one, so the first changed line sets
    // both through min and max.
    int left = within.right() + 1;
    int right = -1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const QRgb* white = lineOf(on_white_, y);
        const QRgb* black = lineOf(on_black_, y);
        // A line whose box stretch matches a blank line on both tickets is skipped without a
        // dot-by-dot search.
        if (std::memcmp(white + within.left(), white_line_.data(), line_bytes) == 0 &&
            std::memcmp(black + within.left(), black_line_.data(), line_bytes) == 0)
            continue;
        int first = within.left();
        while (first <= within.right() && untouched(white[first], black[first]))
            ++first;
        if (first > within.right())
            continue;
        int last = within.right();
        // Needs no bound: the search from the left found a changed dot, so this stops there at the
        // latest.
        while (untouched(white[last], black[last]))
            --last;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }

    DotChange change;
    if (top < 0)
        return change;
    change.top = top;
    change.rows = bottom - top + 1;
    change.left_byte = left / 8;
    // Whole bytes around the dots: left 10 and right 17 give left_byte 1 and width_bytes 2 - 1 + 1
    // = 2.
    change.width_bytes = right / 8 - left / 8 + 1;
    const std::size_t size =
        static_cast<std::size_t>(change.rows) * static_cast<std::size_t>(change.width_bytes);
    change.covered.assign(size, 0);
    change.black.assign(size, 0);
    bool settable = true;
    for (int y = top; y <= bottom; ++y) {
        QRgb* white = reinterpret_cast<QRgb*>(on_white_.scanLine(y));
        QRgb* black = reinterpret_cast<QRgb*>(on_black_.scanLine(y));
        for (int x = left; x <= right; ++x) {
            if (untouched(white[x], black[x]))
                continue;
            // A dot that differs between the tickets depends on the background, and one that is
            // neither black nor white cannot be a one-bit dot; the scan goes on so that the box is
            // still cleared.
            if (white[x] != black[x] || (white[x] != kWhite && white[x] != kBlack)) {
                settable = false;
                continue;
            }
            const std::size_t at =
                static_cast<std::size_t>(y - top) * static_cast<std::size_t>(change.width_bytes) +
                static_cast<std::size_t>(x / 8 - change.left_byte);
            const auto bit = static_cast<uchar>(0x80 >> (x & 7));
            change.covered[at] |= bit;
            if (white[x] == kBlack)
                change.black[at] |= bit;
        }
        // Both tickets go back to blank for the next drawing.
        std::fill(white + left, white + right + 1, kWhite);
        std::fill(black + left, black + right + 1, kBlack);
    }
    // One unsettable dot voids the whole change.
    if (!settable)
        return std::nullopt;
    return change;
}

} // namespace ombrel::simulator
