#include "editor/data_merge/merge_dialog_place.h"

#include <array>

namespace ombrel::editor {

QRect mergeDialogPlace(const QRect& screen, const QRect& keep_clear, QSize wanted, QSize smallest)
{
    const QRect clear = keep_clear.intersected(screen);
    const std::array<QRect, 4> sides{
        QRect(QPoint(clear.right() + 1, screen.top()), screen.bottomRight()),   // beside it
        QRect(QPoint(screen.left(), clear.bottom() + 1), screen.bottomRight()), // under it
        QRect(screen.topLeft(), QPoint(clear.left() - 1, screen.bottom())),     // before it
        QRect(screen.topLeft(), QPoint(screen.right(), clear.top() - 1)),       // above it
    };
    QRect best;
    qint64 bestArea = -1;
    for (const QRect& side : sides) {
        if (side.width() < smallest.width() || side.height() < smallest.height())
            continue;
        const QSize size = wanted.boundedTo(side.size());
        const qint64 area = static_cast<qint64>(size.width()) * size.height();
        if (area > bestArea) {
            bestArea = area;
            // Next to the printed ticket, as near its left edge as the side lets it be.
            best = QRect(side.topLeft(), size);
        }
    }
    if (bestArea >= 0)
        return best;
    const QSize size = wanted.boundedTo(screen.size());
    return QRect(screen.bottomRight() - QPoint(size.width() - 1, size.height() - 1), size);
}

} // namespace ombrel::editor
