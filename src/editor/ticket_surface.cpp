/*
 * Paints the surface by copying only the damaged rectangle out of the preview image. The image
 * starts fully transparent at the fixed kWidth by kHeight size.
 */
#include "ticket_surface.h"

#include <QPaintEvent>
#include <QPainter>

namespace ombrel::editor {

TicketSurface::TicketSurface(QWidget* parent)
    : QWidget(parent), preview_(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied)
{
    preview_.fill(Qt::transparent);
}

void TicketSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The source and target rectangles are the same, so image pixels map one to one onto widget
    // pixels.
    painter.drawImage(event->rect(), preview_, event->rect());
}

} // namespace ombrel::editor
