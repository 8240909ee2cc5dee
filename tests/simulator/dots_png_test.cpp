#include "simulator/dots_png.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace ombrel::simulator {
namespace {

struct PngRow
{
    QSize size;
    QList<QRgb> colours;
};

// PNG files of one-bit images read back by Qt's PNG reader (libpng, which checks every
// chunk's CRC) with the same pixels and resolution: widths that are not whole bytes, both
// palette orders, a ticket's size.
TEST(DotsPng, OneBitImagesReadBackPixelForPixel)
{
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    const PngRow rows[] = {
        {{1, 1}, {white, black}},
        {{7, 3}, {white, black}},
        {{9, 2}, {black, white}},
        {{1218, 660}, {white, black}},
        {{33, 17}, {qRgb(255, 0, 0), black}},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        QImage dots(rows[i].size, QImage::Format_Mono);
        dots.setColorTable(rows[i].colours);
        dots.setDotsPerMeterX(8000);
        dots.setDotsPerMeterY(12000);
        for (int y = 0; y < dots.height(); ++y)
            for (int x = 0; x < dots.width(); ++x)
                dots.setPixel(x, y, (x * 7 + y * 3) % 5 == 0 || (x > 20 && y % 9 == 2) ? 1 : 0);
        const std::string png = dotsPng(dots);
        ASSERT_FALSE(png.empty()) << i;
        const QImage read = QImage::fromData(QByteArray::fromStdString(png), "PNG");
        ASSERT_FALSE(read.isNull()) << i;
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
                  dots.convertToFormat(QImage::Format_RGB32))
            << i;
        EXPECT_EQ(read.dotsPerMeterX(), 8000) << i;
        EXPECT_EQ(read.dotsPerMeterY(), 12000) << i;
    }
}

TEST(DotsPng, AnImageOfMoreThanOneBitIsRefused)
{
    QImage grey(4, 4, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    EXPECT_TRUE(dotsPng(grey).empty());
    EXPECT_TRUE(dotsPng(QImage()).empty());
}

} // namespace
} // namespace ombrel::simulator
