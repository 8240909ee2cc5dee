#include "graphic_picture.h"

#include "print_semantics.h"

#include <QBuffer>
#include <QImageReader>

namespace ombrel::simulator {

namespace {

// The width and height of a BMP file's header, so that a header that declares a huge
// picture is refused before anything is allocated. A top-down bitmap has a negative height.
bool bmpSizeFits(std::string_view bytes, std::string& problem)
{
    constexpr std::size_t kSizeFields = 26;
    if (bytes.size() < kSizeFields || !bytes.starts_with("BM")) {
        problem = "not a BMP file (no header starting with \"BM\")";
        return false;
    }
    const auto le32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value =
                value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return static_cast<std::int32_t>(value);
    };
    const qint64 width = le32(18);
    const qint64 height = std::abs(qint64{le32(22)});
    if (width <= 0 || height <= 0 || width > kLargestGraphicSide || height > kLargestGraphicSide ||
        width * height > kLargestGraphicArea) {
        problem = "BMP picture size " + std::to_string(width) + " by " + std::to_string(height) +
                  " is empty or larger than " + std::to_string(kLargestGraphicSide) + " a side";
        return false;
    }
    return true;
}

DecodedPicture readBmp(std::string_view bytes)
{
    DecodedPicture picture;
    if (!bmpSizeFits(bytes, picture.problem))
        return picture;
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAllocationLimit(static_cast<int>(kLargestGraphicArea * 4 >> 20));
    if (!reader.read(&picture.image))
        picture.problem = "BMP file could not be read (" + reader.errorString().toStdString() + ")";
    return picture;
}

QImage oneBitPerPixel(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QImage bits(grey.size(), QImage::Format_Mono);
    bits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    bits.fill(0);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* out = bits.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (in[x] < semantics::kGraphicThreshold)
                out[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
        }
    }
    return bits;
}

} // namespace

DecodedPicture readGraphic(const jobreader::Graphic& graphic)
{
    DecodedPicture picture = graphic.format == jobreader::GraphicFormat::Pcx
                                 ? readPcx(graphic.bytes)
                                 : readBmp(graphic.bytes);
    if (!picture.image.isNull())
        picture.image = oneBitPerPixel(picture.image);
    return picture;
}

} // namespace ombrel::simulator
