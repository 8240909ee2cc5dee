// The picture conversion dialog: its preview shows the dots each choice makes, at the
// ticket's resolution, and a new dialog starts from the choices last taken.

#include "editor/graphics/conversion_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace ombrel::editor::test {
namespace {

// A grey ramp from black on the left to white on the right, 60 by 20 pixels.
ConversionOffer rampOffer()
{
    ConversionOffer offer;
    offer.file_name = QStringLiteral("ramp.png");
    offer.format = QStringLiteral("png");
    offer.picture_size = QSize(60, 20);
    offer.proposed_size = QSize(60, 20);
    offer.largest_side = 2436;
    offer.picture = QImage(60, 20, QImage::Format_RGB32);
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 20; ++y)
            offer.picture.setPixel(x, y, qRgb(x * 255 / 59, x * 255 / 59, x * 255 / 59));
    return offer;
}

int blackDots(const QImage& image)
{
    int black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            black += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return black;
}

TEST(ConversionDialog, ThePreviewShowsTheDotsOfEachChoice)
{
    ConversionDialog dialog(rampOffer());
    auto* preview = dialog.findChild<QLabel*>("preview");
    auto* threshold = dialog.findChild<QSpinBox*>("threshold");
    auto* width = dialog.findChild<QSpinBox*>("width");
    ASSERT_TRUE(preview && threshold && width);
    const struct
    {
        int threshold;
        int width;
    } cases[] = {{128, 60}, {64, 60}, {200, 60}, {128, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threshold << ", " << c.width);
        threshold->setValue(c.threshold);
        width->setValue(c.width);
        const QImage shown = preview->pixmap().toImage();
        ConversionChoice choice;
        choice.threshold = c.threshold;
        choice.size = QSize(c.width, c.width / 3);
        const QImage dots = oneBitPreview(rampOffer().picture, choice);
        EXPECT_EQ(shown.size(), dots.size()); // one pixel a dot
        EXPECT_EQ(blackDots(shown), blackDots(dots));
        // Darker than the threshold is black: the ramp's left part.
        EXPECT_NEAR(blackDots(dots), c.threshold * c.width / 256 * dots.height(),
                    2 * dots.height());
    }
}

TEST(ConversionDialog, ANewDialogStartsFromTheLastChoices)
{
    {
        ConversionDialog first(rampOffer());
        first.findChild<QComboBox*>("method")->setCurrentIndex(1);
        first.findChild<QSpinBox*>("threshold")->setValue(90);
        first.findChild<QSpinBox*>("width")->setValue(45);
        first.accept();
    }
    ConversionDialog same(rampOffer());
    EXPECT_EQ(same.choice().method, ConversionChoice::Method::Dither);
    EXPECT_EQ(same.choice().threshold, 90);
    EXPECT_EQ(same.choice().size, QSize(45, 15));

    ConversionOffer other = rampOffer();
    other.picture_size = QSize(10, 10);
    other.proposed_size = QSize(10, 10);
    ConversionDialog another(other);
    EXPECT_EQ(another.choice().method, ConversionChoice::Method::Dither);
    EXPECT_EQ(another.choice().size, QSize(10, 10)); // another picture: its own size
}

} // namespace
} // namespace ombrel::editor::test
