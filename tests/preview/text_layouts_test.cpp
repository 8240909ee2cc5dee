/*
 * Checks TextLayouts, which hands out glyph runs for a text in a given font and keeps them for
 * later calls. One test draws many combinations of face, text, encoding and placement both with
 * QPainter::drawText and as the returned glyph runs, and demands identical pixels. The other
 * replays repaints in changing orders and fonts and compares each answer with that of a
 * TextLayouts that has seen nothing before. Both share one TextLayouts across all iterations, so
 * results kept by earlier iterations are exercised too.
 */
#include "preview/screen_font.h"
#include "preview/text_layouts.h"
#include "preview/text_shape.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace ombrel::preview {
namespace {

// A kept text, drawn as its glyph runs, gives the pixels of the text drawn as text: in the
// preview's screen faces and styles, under the turns and stretches the preview uses, in
// both encodings, with characters from outside the font.
TEST(TextLayouts, KeptGlyphsDrawTheSamePixelsAsTheText)
{
    // A screen style to test: face name and size as TextShape takes them, plus bold and italic.
    struct Face
    {
        const char* face;
        double size;
        bool bold, italic;
    };
    const Face faces[] = {{"courier new", 7, true, false}, {"menlo", 12, false, false},
                          {"courier", 24, false, false},   {"courier new", 27, false, true},
                          {"menlo", 39, true, false},      {"comic sans MS", 12, false, false},
                          {"verdana", 9, false, false},    {"menlo", 4, false, false}};
    // The empty string must also give the same pixels both ways, which means drawing nothing.
    const char* texts[] = {"TEST MESSAGE FOR FONT F2", "100~ 1.5", "Grüße – 5 € 🎫 ✓", "XXXXXXXXX",
                           ""};
    // QTransform products apply left to right: each placement turns first, then moves, then
    // scales, so the scale stretches the offset as well as the glyphs. The angles are quarter and
    // half turns in radians, a little off the exact values.
    const QTransform placements[] = {
        QTransform::fromTranslate(20.3, 40.7),
        QTransform().rotateRadians(1.570795) * QTransform::fromTranslate(300.2, 10.5) *
            QTransform::fromScale(2.0, 1.0),
        QTransform().rotateRadians(3.14159) * QTransform::fromTranslate(200.6, 80.1) *
            QTransform::fromScale(1.48, 1.36),
        QTransform().rotateRadians(-1.570795) * QTransform::fromTranslate(100, 150.25) *
            QTransform::fromScale(3.1, 2.8),
    };
    TextLayouts layouts;
    for (const Face& f : faces) {
        for (const char* text : texts) {
            for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
                TextShape shape;
                shape.face = f.face;
                shape.size = f.size;
                shape.bold = f.bold;
                shape.italic = f.italic;
                shape.text = text;
                shape.encoding = encoding;
                const QFont font = screenFont(shape);
                // The font number is taken once per shape from the font's key and passed with
                // every glyphs() call for that font.
                const std::uint32_t font_number = layouts.fontNumber(font.key().toStdString());
                for (std::size_t p = 0; p < std::size(placements); ++p) {
                    SCOPED_TRACE(std::string(f.face) + " " + std::to_string(f.size) + " \"" + text +
                                 "\" placement " + std::to_string(p));
                    QImage as_text(420, 260, QImage::Format_ARGB32_Premultiplied);
                    as_text.fill(Qt::transparent);
                    // A copy of the blank image, so both drawings start from the same transparent
                    // pixels.
                    QImage as_glyphs = as_text;
                    {
                        QPainter painter(&as_text);
                        painter.setRenderHint(QPainter::TextAntialiasing);
                        painter.setWorldTransform(placements[p]);
                        painter.setFont(font);
                        painter.setPen(Qt::black);
                        // The reference draws the shape's decoded text directly, with the same
                        // font, pen and transform as the glyph path.
                        painter.drawText(QPointF(0, 0), decodedText(shape));
                    }
                    {
                        QPainter painter(&as_glyphs);
                        painter.setRenderHint(QPainter::TextAntialiasing);
                        painter.setWorldTransform(placements[p]);
                        painter.setPen(Qt::black);
                        // The image is cleared before each pass, so only the second pass, served
                        // from what the first kept, decides the comparison.
                        for (int again = 0; again < 2; ++again) { // kept the second time
                            as_glyphs.fill(Qt::transparent);
                            for (const QGlyphRun& run : layouts.glyphs(font, font_number, shape))
                                painter.drawGlyphRun(QPointF(0, 0), run);
                        }
                    }
                    // Exact pixel equality with no tolerance: any difference in glyph choice or
                    // position fails.
                    EXPECT_TRUE(as_glyphs == as_text);
                }
            }
        }
    }
}

// Repaints remember the order their texts were asked in; one that asks in another order,
// for other texts, fewer or more, or for a text in another font, still gets each text's
// own glyphs.
TEST(TextLayouts, RepaintsInAnyOrderGetEachTextsOwnGlyphs)
{
    // Each repaint lists its texts up to a null pointer; shorter rows are padded with null
    // pointers by aggregate initialisation, and the rows of four texts fill all five slots with
    // the last one null.
    const char* const repaints[][5] = {
        {"1000", "1001", "1002", nullptr},
        {"1000", "1001", "1002", nullptr},
        {"1000", "WWW", "1002", nullptr},
        {"ii", "1000", "WWW", "1002", nullptr},
        {"1000", nullptr},
        {"1000", "1001", "1002", "1003", nullptr},
        {"1003", "1002", "1001", "1000", nullptr},
    };
    TextShape narrow;
    narrow.face = "courier new";
    narrow.size = 12;
    TextShape wide = narrow;
    wide.face = "verdana";
    wide.size = 30;

    TextLayouts layouts;
    // The narrow style comes back after the wide one, so runs kept for one font must not be handed
    // out for the same texts in another.
    for (const TextShape& style : {narrow, wide, narrow}) {
        const QFont font = screenFont(style);
        const std::uint32_t font_number = layouts.fontNumber(font.key().toStdString());
        for (const auto& repaint : repaints) {
            // Starts a new repaint, after which the row's texts are asked for in order.
            layouts.beginRepaint();
            for (const char* const* text = repaint; *text != nullptr; ++text) {
                TextShape shape = style;
                shape.text = *text;
                // A new TextLayouts for every text gives a reference free of anything kept.
                TextLayouts fresh;
                const QList<QGlyphRun> expected =
                    fresh.glyphs(font, fresh.fontNumber(font.key().toStdString()), shape);
                // QList equality compares the runs one by one.
                EXPECT_EQ(layouts.glyphs(font, font_number, shape), expected)
                    << *text << " in " << style.face;
            }
        }
    }
}

} // namespace
} // namespace ombrel::preview
