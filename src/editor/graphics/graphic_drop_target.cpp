/*
 * Lets a row take a picture dropped from outside the program by filtering drag and drop events on
 * its controls. At every drag step and again at the drop, it asks whether the row takes pictures,
 * so a row that changes kind is judged at drop time. A drop is taken only when it carries exactly
 * one local file, which is passed to `take` with the row; any other drop is left to the control.
 */
#include "editor/graphics/graphic_drop_target.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace ombrel::editor {

namespace {

// The one local file a drop carries, or empty.
QString droppedFile(const QMimeData* data)
{
    // A drop of two files, of none, or of only text gives empty, so the caller leaves it alone.
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    // A remote URL also gives empty: only a file on this machine can be read whole.
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

GraphicDropTarget::GraphicDropTarget(int row, std::function<bool(int)> isGraphicRow,
                                     std::function<void(int, const QString&)> take, QObject* parent)
    : QObject(parent), row_(row), is_graphic_row_(std::move(isGraphicRow)), take_(std::move(take))
{}

void GraphicDropTarget::watch(QWidget* control)
{
    control->setAcceptDrops(true);
    control->installEventFilter(this);
}

bool GraphicDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Returning false leaves the event to the control, which may then take text drops as
        // usual; the drag must be accepted on enter for Qt to send the moves and drop that follow.
        if (!is_graphic_row_(row_) || droppedFile(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = droppedFile(drop->mimeData());
        if (!is_graphic_row_(row_) || file.isEmpty())
            return false;
        drop->acceptProposedAction();
        // The action is accepted before the import, which may open dialogs and run for a while.
        take_(row_, file);
        return true;
    }
    default:
        // Every other event goes on to the watched control unchanged.
        return QObject::eventFilter(watched, event);
    }
}

} // namespace ombrel::editor
