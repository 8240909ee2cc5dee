/*
 * Turns a graphic download's bytes into a one-bit picture. The shared printable-graphic check runs
 * first, and its problem is returned as it is. Otherwise the PCX or BMP reader decodes the file,
 * and any picture it gives is cut to black and white at the print rules' threshold. A reader's
 * problem travels along with whatever image it produced.
 */
#include "graphic_picture.h"

#include "print_semantics.h"

#include <QBuffer>
#include <QImageReader>

namespace ombrel::simulator {

namespace {

DecodedPicture readBmp(std::string_view bytes)
{
    DecodedPicture picture;
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // The limit is in megabytes: the largest area at four bytes a pixel, shifted down by 20 bits.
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
    // Every bit starts as index 0 (white), including the padding at each row's end, so only pixels
    // below the threshold set a bit.
    bits.fill(0);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* out = bits.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            // Bits run from the most significant down: x = 10 sets mask 0x20 in byte 1.
            if (in[x] < semantics::kGraphicThreshold)
                out[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
        }
    }
    return bits;
}

} // namespace

DecodedPicture readGraphic(const jobreader::Graphic& graphic)
{
    const bool pcx = graphic.format == jobreader::GraphicFormat::Pcx;
    // The one rule of what the printer prints, which lint and the import follow too; the
    // readers below decode only what it takes.
    const files::GraphicVerdict verdict = files::judgeGraphicFile(
        pcx ? files::GraphicFormat::Pcx : files::GraphicFormat::Bmp, graphic.bytes);
    if (!verdict.printable())
        return {{}, verdict.problem};
    DecodedPicture picture = pcx ? readPcx(graphic.bytes) : readBmp(graphic.bytes);
    if (!picture.image.isNull())
        picture.image = oneBitPerPixel(picture.image);
    return picture;
}

} // namespace ombrel::simulator
