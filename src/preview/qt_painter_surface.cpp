#include "qt_painter_surface.h"

#include "text_shape.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ombrel::preview {

namespace {

// How far beyond the device rectangles are still cut rather than dropped, so that edges
// stay where they belong.
constexpr double kLimitMargin = 8;

bool isFinite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

bool isFinite(const QTransform& t)
{
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) &&
           std::isfinite(t.m22()) && std::isfinite(t.dx()) && std::isfinite(t.dy());
}

} // namespace

QtPainterSurface::QtPainterSurface(QPainter& painter, TextLayouts* layouts)
    : painter_(painter),
      own_layouts_(layouts == nullptr ? std::make_unique<TextLayouts>() : nullptr),
      texts_(layouts != nullptr ? *layouts : *own_layouts_)
{
    painter_.save();
    base_ = painter_.worldTransform();
    QPaintDevice* device = painter_.device();
    if (device != nullptr && device->devType() == QInternal::Image) {
        auto* image = static_cast<QImage*>(device);
        if (image->format() == QImage::Format_ARGB32_Premultiplied)
            image_ = image;
    }
    const double width = device ? device->width() : 0;
    const double height = device ? device->height() : 0;
    limits_ =
        QRectF(-kLimitMargin, -kLimitMargin, width + 2 * kLimitMargin, height + 2 * kLimitMargin);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

QtPainterSurface::~QtPainterSurface()
{
    painter_.restore();
}

void QtPainterSurface::setColour(std::uint32_t rgb)
{
    colour_ = rgb & 0xFFFFFF;
}

// The pen lies inside the rectangle, as four bands that do not overlap, so a translucent
// outline has one even tone and a pen wider than half the rectangle fills it.
void QtPainterSurface::drawRectangle(double x, double y, double width, double height)
{
    const double opacity = (100 - std::clamp(transparency_, 0.0, 100.0)) / 100;
    if (!(opacity > 0) || !(pen_width_ > 0))
        return;
    const QRectF outer =
        base_.mapRect(QRectF(x * sx_, y * sy_, width * sx_, height * sy_)).normalized();
    const double across = std::abs(pen_width_ * sx_ * base_.m11()); // left and right bands
    const double down = std::abs(pen_width_ * sy_ * base_.m22());   // top and bottom bands
    if (!isFinite(outer) || std::isnan(across) || std::isnan(down))
        return;

    QColor colour = QColor::fromRgb(colour_);
    colour.setAlphaF(static_cast<float>(opacity));
    painter_.setWorldTransform(QTransform());
    if (2 * across >= outer.width() || 2 * down >= outer.height()) {
        fillWithinLimits(outer, colour);
        return;
    }
    const double innerHeight = outer.height() - 2 * down;
    fillWithinLimits(QRectF(outer.left(), outer.top(), outer.width(), down), colour);
    fillWithinLimits(QRectF(outer.left(), outer.bottom() - down, outer.width(), down), colour);
    fillWithinLimits(QRectF(outer.left(), outer.top() + down, across, innerHeight), colour);
    fillWithinLimits(QRectF(outer.right() - across, outer.top() + down, across, innerHeight),
                     colour);
}

// Where the pixels can be read back, the ones the fill may touch are compared before and
// after it, until something in this stretch of drawing has changed anyway.
void QtPainterSurface::fillWithinLimits(const QRectF& area, const QColor& colour)
{
    const QRectF visible = area.intersected(limits_);
    if (visible.isEmpty())
        return;
    if (!tracking_ || changed_) {
        painter_.fillRect(visible, colour);
        changed_ = true;
        return;
    }
    const QRect pixels = visible.toAlignedRect().intersected(image_->rect());
    const QImage before = image_->copy(pixels);
    painter_.fillRect(visible, colour);
    changed_ = image_->copy(pixels) != before;
}

bool QtPainterSurface::changedSinceLastAsked()
{
    const bool changed = changed_ || !tracking_;
    changed_ = false;
    return changed;
}

// The anchor goes through the scale; the text turns about it, then the scale stretches it
// on the surface, so a turned text is stretched along the surface's axes.
void QtPainterSurface::drawTextShape(const TextShape& shape, double x, double y)
{
    if (shape.text.empty() || !(shape.size >= 1))
        return;
    const QTransform placement = QTransform().rotateRadians(shape.rotation) *
                                 QTransform::fromTranslate(x, y) * QTransform::fromScale(sx_, sy_) *
                                 base_;
    if (!isFinite(placement) || placement.determinant() == 0)
        return;
    const double stretch = std::max(std::hypot(placement.m11(), placement.m12()),
                                    std::hypot(placement.m21(), placement.m22()));
    if (shape.size * stretch > kLargestGlyph || std::abs(placement.dx()) > kFarthestAnchor ||
        std::abs(placement.dy()) > kFarthestAnchor)
        return;
    if (texts_.draw(painter_, tracking_ ? image_ : nullptr, shape, placement, limits_))
        changed_ = true;
}

} // namespace ombrel::preview
