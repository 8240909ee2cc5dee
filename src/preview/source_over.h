#pragma once

#include <QImage>
#include <QPoint>

#include <vector>

namespace ombrel::preview {

// Blends `sprite` onto `target` at `at` as QPainter::drawImage does for these formats with
// the default composition and full opacity (both premultiplied ARGB32), pixel for pixel the
// same, and says whether any pixel of the target changed. Parts outside the target are
// left out.
bool blendSourceOver(QImage& target, const QImage& sprite, QPoint at);

// The runs of pixels of a sprite that are not fully transparent, row by row: the only ones a
// blend changes anything with. Text leaves most of its box clear.
struct InkRun
{
    int y = 0;
    int x = 0;
    int length = 0;
};
std::vector<InkRun> inkRuns(const QImage& sprite);

// The same blend, over the sprite's ink runs only.
bool blendSourceOver(QImage& target, const QImage& sprite, QPoint at,
                     const std::vector<InkRun>& ink);

} // namespace ombrel::preview
