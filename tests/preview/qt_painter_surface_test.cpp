#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"
#include "model/ticket_layout.h"
#include "preview/preview_renderer.h"
#include "preview/qt_painter_surface.h"
#include "preview/text_shape.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace ombrel::preview {
namespace {

constexpr int kWidth = 1333;
constexpr int kHeight = 871;

QImage blankImage()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The smallest rectangle holding every pixel with any ink.
QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TextShape shapeOf(const char* text, double size, double rotation)
{
    TextShape shape;
    shape.face = "menlo";
    shape.size = size;
    shape.text = text;
    shape.rotation = rotation;
    shape.horizontal_alignment = Alignment::Left;
    shape.vertical_alignment = Alignment::Centre;
    return shape;
}

struct PlacementCase
{
    double rotation;
    double sx;
    double sy;
    QRect expected; // where the ink must lie, a few pixels either way allowed
};

// Left end of the text on the anchor, vertically centred; positive angles turn clockwise;
// the scale moves the anchor and stretches the glyphs along the surface's axes.
TEST(QtPainterSurfaceTest, PlacesTextOnItsAnchor)
{
    const QPoint anchor(400, 300);
    const std::array<PlacementCase, 5> cases{{
        {0, 1, 1, QRect(400, 285, 130, 30)},
        {1.570795, 1, 1, QRect(385, 300, 30, 130)},  // turned clockwise: runs downwards
        {-1.570795, 1, 1, QRect(385, 170, 30, 130)}, // runs upwards
        {3.14159, 1, 1, QRect(270, 285, 130, 30)},   // runs leftwards
        {0, 2, 1, QRect(400, 285, 260, 30)},         // stretched twice across
    }};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        QImage image = blankImage();
        {
            QPainter painter(&image);
            QtPainterSurface surface(painter);
            surface.setHorizontalScale(cases[i].sx);
            surface.setVerticalScale(cases[i].sy);
            // "HHHHH" in a monospaced 40-pixel face: about 120 wide, caps about 30 high.
            surface.drawTextShape(shapeOf("HHHHH", 40, cases[i].rotation), anchor.x() / cases[i].sx,
                                  anchor.y() / cases[i].sy);
        }
        const QRect ink = inkBounds(image);
        ASSERT_FALSE(ink.isNull());
        const QRect allowed = cases[i].expected.adjusted(-4, -4, 4, 4);
        EXPECT_TRUE(allowed.contains(ink))
            << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        // The ink reaches the anchor's end of the expected box and fills most of it.
        EXPECT_GT(ink.width() * ink.height(),
                  cases[i].expected.width() * cases[i].expected.height() * 6 / 10);
    }
}

TEST(QtPainterSurfaceTest, DrawsTheSameTextAgainToTheSamePixels)
{
    QImage once = blankImage();
    QImage twice = blankImage();
    QImage thrice = blankImage();
    const auto draw = [](QImage& image, int times) {
        QPainter painter(&image);
        QtPainterSurface surface(painter);
        surface.setHorizontalScale(1.48);
        surface.setVerticalScale(1.36);
        for (int i = 0; i < times; ++i)
            surface.drawTextShape(shapeOf("TEST 1", 12, 0.3), 71.6, 39.3);
    };
    draw(once, 1);
    draw(twice, 1);
    {
        QPainter painter(&twice);
        painter.drawImage(0, 0, once);
    }
    draw(thrice, 2); // the second time comes from the kept image
    EXPECT_EQ(twice, thrice);
}

TEST(QtPainterSurfaceTest, RectanglePenLiesInsideAndTransparencyIsOpacity)
{
    QImage image = blankImage();
    {
        QPainter painter(&image);
        QtPainterSurface surface(painter);
        surface.setColour(0xFF0000);
        surface.setTransparency(60);
        surface.setPenWidth(5);
        surface.drawRectangle(100, 100, 200, 100);
        surface.setHorizontalScale(2);
        surface.setVerticalScale(3);
        surface.setTransparency(0);
        surface.setColour(0x008888);
        surface.setPenWidth(20); // wider than half the block: it fills it
        surface.drawRectangle(200, 100, 30, 20);
    }
    EXPECT_EQ(inkBounds(image), QRect(100, 100, 360, 260));
    const QColor band = image.pixelColor(102, 150);
    EXPECT_EQ(band.red(), 255);
    EXPECT_NEAR(band.alpha(), 102, 1);
    EXPECT_EQ(image.pixelColor(150, 150).alpha(), 0); // inside the pen
    EXPECT_EQ(image.pixelColor(430, 330), QColor(0x00, 0x88, 0x88));
}

// Sizes from broken input must neither hang nor reach beyond the image.
TEST(QtPainterSurfaceTest, HugeAndInfiniteGeometryStaysWithinTheDevice)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    QImage image = blankImage();
    {
        QPainter painter(&image);
        QtPainterSurface surface(painter);
        surface.setPenWidth(1e9);
        surface.drawRectangle(1000, 800, 2147483648.0 / 1.86, 2147483648.0 / 1.86);
        surface.setPenWidth(inf);
        surface.drawRectangle(-1e300, -1e300, inf, 1e300);
        surface.setHorizontalScale(1e9);
        surface.drawTextShape(shapeOf("TEXT", 39, 0), 1e-6, 10);
        surface.setHorizontalScale(inf);
        surface.drawTextShape(shapeOf("TEXT", 39, 0), 0, 10);
        surface.setHorizontalScale(1);
        surface.drawTextShape(shapeOf("TEXT", 1e12, 0), 0, 10);
        surface.drawTextShape(shapeOf("TEXT", 12, std::nan("")), 0, 10);
    }
    const QRect ink = inkBounds(image);
    EXPECT_TRUE(image.rect().contains(ink));
    EXPECT_EQ(ink.topLeft(), QPoint(1000, 800)); // the big block, cut at the image's edge
}

int inkIn(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect within = area.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0;
    }
    return count;
}

// The demonstration ticket through the generation pass onto an image of the window's
// size: ink along every field from its anchor in the direction it is turned, in the
// empty stretch of the ticket none, and beyond the outline none at all.
TEST(QtPainterSurfaceTest, DemonstrationTicketInksItsFieldsInsideTheTicket)
{
    const model::TicketLayout layout = model::demonstrationTicketLayout();
    QImage image = blankImage();
    {
        QPainter painter(&image);
        QtPainterSurface surface(painter);
        PreviewRenderer renderer(surface, layout);
        generator::runGenerationPass(layout, &renderer);
    }

    constexpr double dot = 0.5462068965517242;
    for (int i = 0; i <= 11; ++i) {
        const model::FieldRow& row = layout.rows[i];
        const QPoint anchor(qRound(row.column * 0.97 * dot), qRound(row.row * 0.999 * 0.98 * dot));
        // A strip 40 long and 6 across, leaving the anchor the way the text runs.
        QRect strip(anchor.x(), anchor.y() - 3, 40, 6);
        if (row.rot == "+90")
            strip = QRect(anchor.x() - 3, anchor.y(), 6, 40);
        else if (row.rot == "-90")
            strip = QRect(anchor.x() - 3, anchor.y() - 40, 6, 40);
        else if (row.rot == "180")
            strip = QRect(anchor.x() - 40, anchor.y() - 3, 40, 6);
        EXPECT_GT(inkIn(image, strip), 20) << "row " << i << " " << row.font;
    }
    EXPECT_EQ(inkIn(image, QRect(450, 240, 170, 90)), 0);

    // The page: the outline's rectangle, its pen inside it.
    const QRect page(0, 0, 656, 360);
    EXPECT_TRUE(page.contains(inkBounds(image)));
    EXPECT_EQ(image.pixelColor(300, 2), QColor(0xFF, 0x00, 0x00)); // the outline itself
}

} // namespace
} // namespace ombrel::preview

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
