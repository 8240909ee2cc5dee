#include "editor/window/large_image.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace ombrel::editor::test {
namespace {

void drawSample(QImage& image)
{
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(3.5, 2.25, image.width() - 7.0, image.height() - 5.0));
    painter.drawText(QPoint(10, image.height() / 2), "row 12");
}

// An image in memory of its own lays its lines out as QImage does and takes the same
// pixels, whatever its width (odd widths included, where lines do not end on page
// boundaries); images smaller than a large page are ordinary ones.
TEST(LargeImage, DrawsAsAnOrdinaryImage)
{
    for (const QSize size :
         {QSize(1333, 871), QSize(1, 1), QSize(257, 3), QSize(4001, 1201), QSize(1023, 513)}) {
        for (const QImage::Format format :
             {QImage::Format_ARGB32_Premultiplied, QImage::Format_Grayscale8}) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                         " format " + std::to_string(format));
            QImage large = largeImage(size, format);
            QImage ordinary(size, format);
            ASSERT_FALSE(large.isNull());
            EXPECT_EQ(large.size(), size);
            EXPECT_EQ(large.format(), format);
            EXPECT_EQ(large.bytesPerLine(), ordinary.bytesPerLine());
            drawSample(large);
            drawSample(ordinary);
            EXPECT_TRUE(large == ordinary);
            // A copy outlives the original and its memory.
            const QImage kept = large.copy();
            large = QImage();
            EXPECT_TRUE(kept == ordinary);
        }
    }
}

TEST(LargeImage, EmptySizesGiveEmptyImages)
{
    EXPECT_TRUE(largeImage(QSize(0, 10), QImage::Format_ARGB32_Premultiplied).isNull());
    EXPECT_TRUE(largeImage(QSize(-1, -1), QImage::Format_ARGB32_Premultiplied).isNull());
}

} // namespace
} // namespace ombrel::editor::test
