#pragma once

#include "source_over.h"
#include "text_layouts.h"
#include "text_shape.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QTransform>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class QPainter;

namespace ombrel::preview {

// A font's metrics, with its ascent and descent read once: every text placed asks for
// them, and QFontMetricsF looks the font up each time it is asked.
struct MeasuredFont
{
    explicit MeasuredFont(const QFont& font)
        : metrics(font), ascent(metrics.ascent()), descent(metrics.descent())
    {}

    QFontMetricsF metrics;
    double ascent;
    double descent;
};

// Draws text shapes for one repaint and keeps, for a text drawn again with the same shape
// and placement (the same field in every copy), its pixels once laid out, so a repeat costs
// one image blend instead of a new layout and rasterisation. A text seen only once is
// drawn directly. Drawing a kept image gives the same pixels as drawing the text.
class TextSpriteCache
{
public:
    // Texts are shaped through `layouts`, which may outlive this cache.
    explicit TextSpriteCache(TextLayouts& layouts) : layouts_(layouts) { layouts_.beginRepaint(); }

    // Draws the shape's text, black, its anchor point at the origin of `placement`
    // (rotation, anchor, scale and the painter's own transform), within `limits` of the
    // painter's coordinates. Returns false when the drawing surely changed no pixel: a kept
    // text blended onto `image`, the painter's own image when it paints one.
    bool draw(QPainter& painter, QImage* image, const TextShape& shape, const QTransform& placement,
              const QRectF& limits);

private:
    struct Key
    {
        TextShape shape;
        std::array<double, 6> placement;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key& key) const;
    };
    struct Sprite
    {
        bool prepared = false; // false until the text is met a second time
        QImage image;          // null when nothing of the text falls within the limits
        QPoint at;
        std::vector<InkRun> ink; // made when a change must be told
        bool ink_known = false;
    };

    // A screen font and its metrics, made once per face, size and style.
    using StyleKey = std::tuple<std::string, double, bool, bool>;
    struct Style
    {
        QFont font;
        MeasuredFont measures;
        std::uint32_t number; // names the font among the kept layouts
    };

    const Style& styleOf(const TextShape& shape);
    QImage render(const TextShape& shape, const QTransform& placement, const QRectF& limits,
                  QPoint& at);
    void drawDirectly(QPainter& painter, const TextShape& shape, const QTransform& placement);

    // The text's glyphs, drawn with their baseline starting at the painter's origin.
    void drawGlyphs(QPainter& painter, const Style& style, const TextShape& shape,
                    const QTransform& transform);

    TextLayouts& layouts_;
    std::map<StyleKey, Style> styles_;
    std::unordered_map<Key, Sprite, KeyHash> sprites_;
    // How many different texts each place has shown.
    std::map<std::array<double, 6>, int> texts_at_;
    std::size_t bytes_ = 0;
};

} // namespace ombrel::preview
