#include "source_over.h"

namespace ombrel::preview {

namespace {

// x × a / 255 for each of the four bytes of x, rounded as Qt's raster engine rounds.
inline quint32 byteMultiply(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

} // namespace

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
        for (int x = 0; x < area.width(); ++x) {
            const quint32 s = source[x];
            quint32 blended;
            if (s >= 0xff000000)
                blended = s;
            else if (s != 0)
                blended = s + byteMultiply(destination[x], qAlpha(~s));
            else
                continue;
            if (blended != destination[x]) {
                destination[x] = blended;
                changed = true;
            }
        }
    }
    return changed;
}

} // namespace ombrel::preview
