#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace ombrel::preview {

struct TextShape;

// Texts laid out once and kept: the glyphs of a text in a font and their places, which draw
// again anywhere without the text being shaped anew. Shaping costs several times what
// drawing the glyphs does, and the same texts come back in every pass of a window (a
// keystroke changes one field) and in every copy of a ticket. A holder that keeps one from
// pass to pass draws them all faster; numbered fields bring new texts, each laid out once.
class TextLayouts
{
public:
    // How many texts are kept at most; when more come, the kept ones are let go. As many of
    // a repaint's texts are remembered in their order.
    static constexpr std::size_t kMostTexts = 20000;

    // A short number for the font named `font_key` (QFont::key()), the same every time.
    std::uint32_t fontNumber(const std::string& font_key);

    // A repaint begins: its texts are likely the last repaint's, asked for in the same order.
    void beginRepaint() { next_ = 0; }

    // The shape's text laid out in the font with its baseline at y = 0, starting at x = 0.
    // `font_number` is the font's number from fontNumber(). The runs stay valid until the
    // next call.
    const QList<QGlyphRun>& glyphs(const QFont& font, std::uint32_t font_number,
                                   const TextShape& shape);

private:
    struct Laid
    {
        QList<QGlyphRun> runs;
    };
    // A text as asked for in a repaint, in its place in the order of asking.
    struct Asked
    {
        std::string key;
        QList<QGlyphRun> runs; // shares the glyphs with the kept text
    };

    const QList<QGlyphRun>& keptOrLaidOut(const QFont& font, const TextShape& shape);
    void noteAsked(const QList<QGlyphRun>& runs);

    std::unordered_map<std::string, Laid> laid_;
    // The texts of the last repaint in the order asked. A repaint that asks for the same
    // texts in the same order, as every pass over the same layout does, finds each one
    // here without a lookup in `laid_`: with a thousand numbered copies that table holds
    // thousands of texts, and each lookup there waits on memory several times over.
    std::vector<Asked> asked_;
    std::size_t next_ = 0; // the place in `asked_` of the next text asked for
    // Fonts by their key, numbered: a text's key begins with its font's short number.
    std::unordered_map<std::string, std::uint32_t> fonts_;
    std::string key_;
};

} // namespace ombrel::preview
