/*
 * Double-buffers the ticket preview. beginPreview hands out drawing_, sized to previewSize and
 * cleared to transparent. showPreview swaps it into shown_ and repaints only the rectangle where
 * the new image differs from the old. paintEvent copies shown_ onto the widget unless the preview
 * is hidden, and resizeEvent signals when the content area needs a preview of a new size.
 */
#include "editor/window/ticket_surface.h"

#include "editor/window/large_image.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace ombrel::editor {

// The images are made by the first pass: a window that has drawn no preview yet shows none.
TicketSurface::TicketSurface(QWidget* parent) : QWidget(parent) {}

QSize TicketSurface::previewSize() const
{
    // Each side is the larger of the widget's and the design size, so a 1000×900 widget gives
    // 1333×900.
    return size().expandedTo(QSize(kWidth, kHeight));
}

QImage& TicketSurface::beginPreview()
{
    // The buffer is reused when its size still fits. After a swap it holds the previously shown
    // image, which the fill then clears.
    if (drawing_.size() != previewSize())
        drawing_ = largeImage(previewSize(), QImage::Format_ARGB32_Premultiplied);
    drawing_.fill(Qt::transparent);
    return drawing_;
}

void TicketSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!shown_.isNull() && previewSize() != shown_.size())
        emit previewSizeChanged();
}

void TicketSurface::showPreview()
{
    // The first preview has nothing to compare against, so its whole rectangle is repainted.
    const QRect changed = shown_.isNull() ? drawing_.rect() : differingArea(shown_, drawing_);
    std::swap(shown_, drawing_);
    if (!changed.isEmpty())
        update(changed);
}

void TicketSurface::setPreviewHidden(bool hidden)
{
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    update();
}

void TicketSurface::paintEvent(QPaintEvent* event)
{
    if (hidden_)
        return;
    QPainter painter(this);
    // Only the part of the update region that lies inside the image is drawn, at the same
    // coordinates in both.
    const QRect area = event->rect().intersected(shown_.rect());
    painter.drawImage(area, shown_, area);
}

QRect differingArea(const QImage& a, const QImage& b)
{
    // When size or format differ, pixels cannot be compared, so the union of both rectangles
    // counts as changed.
    if (a.size() != b.size() || a.format() != b.format())
        return a.rect().united(b.rect());
    const int width = a.width();
    // Rows are compared as 32-bit pixels of the visible width only, leaving out any padding bytes
    // at the end of a scan line.
    const auto lineBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    int top = -1, bottom = -1, left = width, right = -1;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        if (std::memcmp(p, q, lineBytes) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int x = 0;
        // Each differing line only scans inward up to the current left and right bounds, since
        // those bounds can only widen.
        while (x < left && p[x] == q[x])
            ++x;
        left = std::min(left, x);
        x = width - 1;
        while (x > right && p[x] == q[x])
            --x;
        right = std::max(right, x);
    }
    if (top < 0)
        return {};
    // The corner points are inclusive, so a single differing pixel at (5, 3) gives a 1×1 rectangle
    // there.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace ombrel::editor
