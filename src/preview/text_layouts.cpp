#include "text_layouts.h"

#include "screen_font.h"
#include "text_shape.h"

#include <QTextLayout>

namespace ombrel::preview {

std::uint32_t TextLayouts::fontNumber(const std::string& font_key)
{
    return fonts_.try_emplace(font_key, static_cast<std::uint32_t>(fonts_.size())).first->second;
}

const QList<QGlyphRun>& TextLayouts::glyphs(const QFont& font, std::uint32_t font_number,
                                            const TextShape& shape)
{
    key_.assign(reinterpret_cast<const char*>(&font_number), sizeof font_number);
    key_.push_back(shape.encoding == TextEncoding::Utf8 ? 'u' : 'w');
    key_.append(shape.text);
    if (next_ < asked_.size() && asked_[next_].key == key_)
        return asked_[next_++].runs;
    const QList<QGlyphRun>& runs = keptOrLaidOut(font, shape);
    noteAsked(runs);
    return runs;
}

// A text met out of the last repaint's order takes its place in the order, so the next
// repaint finds it there.
void TextLayouts::noteAsked(const QList<QGlyphRun>& runs)
{
    if (next_ < asked_.size()) {
        asked_[next_].key = key_;
        asked_[next_].runs = runs;
    } else if (next_ == asked_.size() && asked_.size() < kMostTexts)
        asked_.push_back(Asked{key_, runs});
    ++next_;
}

const QList<QGlyphRun>& TextLayouts::keptOrLaidOut(const QFont& font, const TextShape& shape)
{
    if (const auto found = laid_.find(key_); found != laid_.end())
        return found->second.runs;
    if (laid_.size() >= kMostTexts)
        laid_.clear(); // the font numbers stay: they name the same fonts

    QTextLayout layout(decodedText(shape), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    Laid laid;
    laid.runs = layout.glyphRuns();
    // The layout puts the line's top at y = 0; the glyphs move up to put the baseline there.
    const qreal ascent = line.isValid() ? line.ascent() : 0;
    for (QGlyphRun& run : laid.runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& at : positions)
            at.ry() -= ascent;
        run.setPositions(positions);
    }
    return laid_.emplace(key_, std::move(laid)).first->second.runs;
}

} // namespace ombrel::preview
