#pragma once

#include <QRect>
#include <QSize>

namespace ombrel::editor {

// Where the merge dialog goes on a screen so that it leaves `keep_clear` (the printed
// ticket, where its records show) in sight: beside it, under it, before it or above it,
// whichever side has room for at least `smallest` and gives the most of `wanted`. When no
// side has room, the dialog goes within the screen at its wanted size, as near its lower
// right corner as it can.
QRect mergeDialogPlace(const QRect& screen, const QRect& keep_clear, QSize wanted, QSize smallest);

} // namespace ombrel::editor
