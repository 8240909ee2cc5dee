/*
 * Reproduces QPainter's source-over blend for premultiplied ARGB32 by hand, so that a caller
 * learns whether any target pixel changed. inkRuns scans a sprite once for its non-transparent
 * stretches. The run-based blend then touches only those pixels, while the plain blend walks the
 * whole overlap of sprite and target.
 */
#include "source_over.h"

#include <algorithm>

namespace ombrel::preview {

namespace {

// x × a / 255 for each of the four bytes of x, rounded as Qt's raster engine rounds.
inline quint32 byteMultiply(quint32 x, quint32 a)
{
    // Each 32-bit product handles two bytes, the masks keeping alternate bytes apart; adding the
    // shifted value and 0x800080 gives the rounded division by 255.
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// Blends one source pixel onto one target pixel; true when the target changed.
inline bool blendPixel(quint32 s, quint32& destination)
{
    quint32 blended;
    // An opaque source replaces the pixel and a fully clear one leaves it alone. Otherwise the
    // destination is scaled by 255 minus the source alpha, which is qAlpha(~s), and the
    // premultiplied source is added: a source alpha of 128 keeps 127/255 of what lies under it.
    if (s >= 0xff000000)
        blended = s;
    else if (s != 0)
        blended = s + byteMultiply(destination, qAlpha(~s));
    else
        return false;
    if (blended == destination)
        return false;
    destination = blended;
    return true;
}

} // namespace

std::vector<InkRun> inkRuns(const QImage& sprite)
{
    std::vector<InkRun> runs;
    for (int y = 0; y < sprite.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(sprite.constScanLine(y));
        for (int x = 0; x < sprite.width();) {
            if (line[x] == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < sprite.width() && line[x] != 0)
                ++x;
            // A row reading clear, ink, ink, clear, ink gives runs at 1 of length 2 and at 4 of
            // length 1.
            runs.push_back({y, start, x - start});
        }
    }
    return runs;
}

bool blendSourceOver(QImage& target, const QImage& sprite, QPoint at,
                     const std::vector<InkRun>& ink)
{
    const QRect bounds = target.rect();
    uchar* bits = target.bits();
    const qsizetype line = target.bytesPerLine();
    bool changed = false;
    for (const InkRun& run : ink) {
        const int y = at.y() + run.y;
        if (y < bounds.top() || y > bounds.bottom())
            continue;
        // Each run is cut to the target's columns, and x - at.x() maps a target column back to the
        // sprite's.
        const int from = std::max(at.x() + run.x, bounds.left());
        const int to = std::min(at.x() + run.x + run.length, bounds.right() + 1);
        const auto* source = reinterpret_cast<const quint32*>(sprite.constScanLine(run.y));
        auto* destination = reinterpret_cast<quint32*>(bits + y * line);
        for (int x = from; x < to; ++x)
            changed = blendPixel(source[x - at.x()], destination[x]) || changed;
    }
    return changed;
}

bool blendSourceOver(QImage& target, const QImage& sprite, QPoint at)
{
    const QRect area = QRect(at, sprite.size()).intersected(target.rect());
    if (area.isEmpty())
        return false;
    uchar* bits = target.bits();
    const qsizetype line = target.bytesPerLine();
    bool changed = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* source = reinterpret_cast<const quint32*>(sprite.constScanLine(y - at.y())) +
                             (area.left() - at.x());
        auto* destination = reinterpret_cast<quint32*>(bits + y * line) + area.left();
        // blendPixel stands before the || so that it still writes every pixel after a change has
        // been seen.
        for (int x = 0; x < area.width(); ++x)
            changed = blendPixel(source[x], destination[x]) || changed;
    }
    return changed;
}

} // namespace ombrel::preview
