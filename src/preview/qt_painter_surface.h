#pragma once

#include "graphics_surface.h"
#include "text_layouts.h"
#include "text_sprite_cache.h"

#include <QColor>
#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <memory>

class QPainter;

namespace ombrel::preview {

// The preview surface on any QPainter: a window, a QImage, a printer page. Make one per
// repaint: it keeps the laid-out texts of that repaint only.
//
// Text is drawn black, the left end of the text vertically centred on the anchor for the
// alignments Left and Centre, positive rotation angles turning clockwise. Transparency
// applies to rectangles, whose pen is drawn inside their outline; text stays opaque.
// Nothing is drawn beyond the paint device: rectangles are cut to it, and text whose
// glyphs would be larger than kLargestGlyph pixels or whose anchor lies beyond
// kFarthestAnchor is left out, as is text under a scale of 0 or an infinite one.
//
// The painter's transform when the surface is made stays in force under the surface's
// scale; the painter's state is restored when the surface is destroyed.
class QtPainterSurface : public GraphicsSurface
{
public:
    static constexpr double kLargestGlyph = 20000;
    static constexpr double kFarthestAnchor = 1e6;

    // Texts are shaped through `layouts` when given, which may be kept from repaint to
    // repaint; else through layouts of this surface's own.
    explicit QtPainterSurface(QPainter& painter, TextLayouts* layouts = nullptr);
    ~QtPainterSurface() override;
    QtPainterSurface(const QtPainterSurface&) = delete;
    QtPainterSurface& operator=(const QtPainterSurface&) = delete;

    void setHorizontalScale(double scale) override { sx_ = scale; }
    void setVerticalScale(double scale) override { sy_ = scale; }
    double horizontalScale() const override { return sx_; }
    double verticalScale() const override { return sy_; }
    void setColour(std::uint32_t rgb) override;
    void setTransparency(double percent) override { transparency_ = percent; }
    void setPenWidth(double width) override { pen_width_ = width; }

    void drawRectangle(double x, double y, double width, double height) override;
    void drawTextShape(const TextShape& shape, double x, double y) override;
    // Changes are known exactly when the painter paints a premultiplied ARGB32 image and
    // tracking is on; otherwise every drawing counts as a change.
    void trackChanges(bool on) override { tracking_ = on && image_ != nullptr; }
    bool changedSinceLastAsked() override;

private:
    void fillWithinLimits(const QRectF& area, const QColor& colour);

    QPainter& painter_;
    QImage* image_ = nullptr; // the painter's device, when it is an image to read back
    bool tracking_ = false;
    bool changed_ = false;
    QTransform base_;
    QRectF limits_;
    double sx_ = 1;
    double sy_ = 1;
    std::uint32_t colour_ = 0x000000;
    double transparency_ = 0;
    double pen_width_ = 1;
    std::unique_ptr<TextLayouts> own_layouts_;
    TextSpriteCache texts_;
};

} // namespace ombrel::preview
