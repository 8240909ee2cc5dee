#include "text_sprite_cache.h"

#include "screen_font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <functional>

namespace ombrel::preview {

namespace {

// Bounds on what one repaint keeps, so texts that change in every copy (numbered fields)
// fall back to direct drawing instead of filling memory.
constexpr std::size_t kMostTexts = 4096;
// A place that has shown this many different texts in a repaint holds a numbered field.
constexpr int kNumberedAfter = 8;
constexpr std::size_t kMostBytes = std::size_t{64} << 20;

// Where the text's baseline starts, relative to the anchor, for the shape's alignments.
QPointF alignmentOffset(const TextShape& shape, const MeasuredFont& font, const QString& text)
{
    QPointF offset;
    switch (shape.horizontal_alignment) {
    case Alignment::Centre:
        offset.rx() = -font.metrics.horizontalAdvance(text) / 2;
        break;
    case Alignment::Right:
        offset.rx() = -font.metrics.horizontalAdvance(text);
        break;
    default:
        break;
    }
    switch (shape.vertical_alignment) {
    case Alignment::Centre:
        offset.ry() = (font.ascent - font.descent) / 2;
        break;
    case Alignment::Top:
        offset.ry() = font.ascent;
        break;
    case Alignment::Bottom:
        offset.ry() = -font.descent;
        break;
    default:
        break;
    }
    return offset;
}

// The shape placed: the transform of its baseline origin, and, when measured, everything
// its glyphs may cover in text coordinates.
struct LaidOut
{
    QTransform baseline;
    QRectF local_bounds;
};

// The ink bounds cost a layout of their own; drawing directly needs none.
enum class Bounds
{
    Skip,
    Measure
};

LaidOut layOut(const TextShape& shape, const QTransform& placement, const MeasuredFont& font,
               Bounds bounds)
{
    // The text is decoded only where its width is needed.
    const bool measured = bounds == Bounds::Measure ||
                          shape.horizontal_alignment == Alignment::Centre ||
                          shape.horizontal_alignment == Alignment::Right;
    const QString text = measured ? decodedText(shape) : QString();
    LaidOut result;
    const QPointF offset = alignmentOffset(shape, font, text);
    result.baseline = QTransform::fromTranslate(offset.x(), offset.y()) * placement;
    if (bounds == Bounds::Skip)
        return result;
    // The line box joined with the ink box, which italics and overhangs leave; a little
    // more for antialiased edges.
    const QRectF line(0, -font.ascent, font.metrics.horizontalAdvance(text),
                      font.ascent + font.descent);
    result.local_bounds = line.united(font.metrics.boundingRect(text)).adjusted(-2, -2, 2, 2);
    return result;
}

} // namespace

std::size_t TextSpriteCache::KeyHash::operator()(const Key& key) const
{
    std::size_t h = std::hash<std::string>{}(key.shape.text);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>{}(key.shape.face));
    mix(std::hash<double>{}(key.shape.size));
    for (double m : key.placement)
        mix(std::hash<double>{}(m));
    return h;
}

bool TextSpriteCache::draw(QPainter& painter, QImage* image, const TextShape& shape,
                           const QTransform& placement, const QRectF& limits)
{
    const std::array<double, 6> place{placement.m11(), placement.m12(), placement.m21(),
                                      placement.m22(), placement.dx(),  placement.dy()};
    // A place where text after text appears holds a numbered field, whose texts never come
    // back within a repaint: they are drawn directly, neither looked up nor noted.
    int& texts_here = texts_at_[place];
    if (texts_here >= kNumberedAfter) {
        drawDirectly(painter, shape, placement);
        return true;
    }
    Key key{shape, place};
    auto found = sprites_.find(key);
    if (found == sprites_.end()) {
        if (sprites_.size() < kMostTexts)
            sprites_.emplace(std::move(key), Sprite{});
        ++texts_here;
        drawDirectly(painter, shape, placement);
        return true;
    }
    Sprite& sprite = found->second;
    if (!sprite.prepared) {
        if (bytes_ >= kMostBytes) {
            drawDirectly(painter, shape, placement);
            return true;
        }
        sprite.image = render(shape, placement, limits, sprite.at);
        sprite.prepared = true;
        bytes_ += static_cast<std::size_t>(sprite.image.sizeInBytes());
    }
    if (sprite.image.isNull())
        return false;
    if (image != nullptr) {
        if (!sprite.ink_known) {
            sprite.ink = inkRuns(sprite.image);
            sprite.ink_known = true;
        }
        return blendSourceOver(*image, sprite.image, sprite.at, sprite.ink);
    }
    painter.setWorldTransform(QTransform());
    painter.drawImage(sprite.at, sprite.image);
    return true;
}

const TextSpriteCache::Style& TextSpriteCache::styleOf(const TextShape& shape)
{
    StyleKey key{shape.face, shape.size, shape.bold, shape.italic};
    auto found = styles_.find(key);
    if (found == styles_.end()) {
        QFont font = screenFont(shape);
        MeasuredFont measures(font);
        const std::uint32_t number = layouts_.fontNumber(font.key().toStdString());
        found = styles_.emplace(std::move(key), Style{std::move(font), std::move(measures), number})
                    .first;
    }
    return found->second;
}

// The glyphs come from the kept layouts; drawn as glyph runs they give the pixels the
// text itself would, without the text being shaped again.
void TextSpriteCache::drawGlyphs(QPainter& painter, const Style& style, const TextShape& shape,
                                 const QTransform& transform)
{
    // One pen for every text: setting the pen a painter already holds then costs nothing.
    static const QPen black(Qt::black);
    painter.setWorldTransform(transform);
    painter.setPen(black);
    for (const QGlyphRun& run : layouts_.glyphs(style.font, style.number, shape))
        painter.drawGlyphRun(QPointF(0, 0), run);
}

void TextSpriteCache::drawDirectly(QPainter& painter, const TextShape& shape,
                                   const QTransform& placement)
{
    const Style& style = styleOf(shape);
    const LaidOut text = layOut(shape, placement, style.measures, Bounds::Skip);
    drawGlyphs(painter, style, shape, text.baseline);
}

// The text drawn into an image of the whole pixels it covers within the limits. Shifting
// by whole pixels keeps every glyph edge where direct drawing puts it.
QImage TextSpriteCache::render(const TextShape& shape, const QTransform& placement,
                               const QRectF& limits, QPoint& at)
{
    const Style& style = styleOf(shape);
    const LaidOut text = layOut(shape, placement, style.measures, Bounds::Measure);
    const QRect area = text.baseline.mapRect(text.local_bounds).intersected(limits).toAlignedRect();
    if (area.isEmpty())
        return {};
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawGlyphs(painter, style, shape,
               text.baseline * QTransform::fromTranslate(-area.x(), -area.y()));
    at = area.topLeft();
    return image;
}

} // namespace ombrel::preview
