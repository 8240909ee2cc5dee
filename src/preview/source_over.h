#pragma once

#include <QImage>
#include <QPoint>

namespace ombrel::preview {

// Blends `sprite` onto `target` at `at` as QPainter::drawImage does for these formats with
// the default composition and full opacity (both premultiplied ARGB32), pixel for pixel the
// same, and says whether any pixel of the target changed. Parts outside the target are
// left out.
bool blendSourceOver(QImage& target, const QImage& sprite, QPoint at);

} // namespace ombrel::preview
