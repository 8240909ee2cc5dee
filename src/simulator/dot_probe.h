#pragma once

#include <QImage>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace ombrel::simulator {

// What one drawing does to a ticket's dots: within a box of whole bytes of a one-bit
// image, which dots it sets and to what. A dot it does not cover keeps what it had.
struct DotChange
{
    int top = 0;
    int left_byte = 0;
    int width_bytes = 0;
    int rows = 0;
    // A bit a dot, laid out as a Format_Mono line (first dot in the highest bit), row after
    // row: the dots the drawing covers, and which of those it makes black.
    std::vector<uchar> covered;
    std::vector<uchar> black;

    // Applies the change to a Format_Mono image of the ticket's size whose index 1 is black.
    void applyTo(QImage& dots) const;
    std::size_t bytes() const { return covered.size() + black.size(); }
};

// Finds out what a drawing does to a ticket's dots by drawing it alone on a white ticket
// and on a black one, each of 32 bits a dot as the ticket is drawn. Where a dot comes out
// white on the white ticket and black on the black one the drawing left it alone; where it
// comes out the same black or the same white on both, the drawing set it. Every dot of a
// ticket made of such drawings is black or white at every step, so these two tickets are
// all the backgrounds a drawing can meet, and laying the changes one after the other gives
// the very dots of drawing them all in one image. Anything else (a grey dot, a colour
// glyph, a dot blended with what was there) cannot be put that way: no change then.
class DotProbe
{
public:
    explicit DotProbe(QSize ticket);

    // `within`: the only dots the drawing can change (an image drawn at a point changes its
    // own rectangle, a text the reach of its glyphs), looked at alone; null for a drawing
    // that may reach anywhere.
    std::optional<DotChange> probe(const std::function<void(QPainter&)>& draw,
                                   QRect within = QRect());

private:
    QImage on_white_;
    QImage on_black_;
    std::vector<QRgb> white_line_; // a blank line of each
    std::vector<QRgb> black_line_;
};

} // namespace ombrel::simulator
