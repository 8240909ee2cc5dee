#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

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
    // How many texts are kept at most; when more come, the kept ones are let go.
    static constexpr std::size_t kMostTexts = 20000;

    // The shape's text laid out in the font with its baseline at y = 0, starting at x = 0.
    // `font_key` names the font among the kept texts.
    const QList<QGlyphRun>& glyphs(const QFont& font, const std::string& font_key,
                                   const TextShape& shape);

private:
    struct Laid
    {
        QList<QGlyphRun> runs;
    };
    std::unordered_map<std::string, Laid> laid_;
    // Fonts by their key, numbered: a text's key begins with its font's short number.
    std::unordered_map<std::string, std::uint32_t> fonts_;
    std::string key_;
};

} // namespace ombrel::preview
