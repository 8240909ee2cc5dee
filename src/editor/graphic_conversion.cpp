/*
 * Reads a picture with Qt's image readers, proposes a size in printer dots and draws the chosen
 * size as 1-bit rows that go out as a BMP. offer() describes the file for the dialog, and
 * convert() later turns the dialog's choice into bytes; each reads the stored file bytes through a
 * fresh reader and leaves reason() set when it fails. Greys come from painting over white, then a
 * fixed threshold or Qt's error diffusion decides each dot.
 */
#include "graphic_conversion.h"

#include "files/one_bit_bmp.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ombrel::editor {

namespace {

// A picture on paper: SVG sizes are in CSS pixels, 96 to the inch.
constexpr double kScalablePixelsPerInch = 96.0;
// Qt refuses to allocate more than this many megabytes for one picture.
constexpr int kAllocationLimitMb = 512;

// One reader per use: a QImageReader reads its device once.
struct Reader
{
    // Members are built in declaration order, so data exists before the buffer points at it and
    // the buffer before the reader takes it; the reader reads this copy, not the caller's array.
    explicit Reader(const QByteArray& bytes) : data(bytes), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setAllocationLimit(kAllocationLimitMb);
    }
    QByteArray data;
    QBuffer buffer;
    QImageReader reader;
};

bool isScalable(const QByteArray& format)
{
    return format == "svg" || format == "svgz";
}

// The picture over white, as greys.
QImage greysOverWhite(const QImage& picture)
{
    QImage over(picture.size(), QImage::Format_RGB32);
    over.fill(Qt::white);
    QPainter painter(&over);
    painter.drawImage(0, 0, picture);
    painter.end();
    return over.convertToFormat(QImage::Format_Grayscale8);
}

files::OneBitPicture thresholded(const QImage& grey, int threshold)
{
    // Rows are packed eight pixels a byte, leftmost pixel in the high bit, a set bit meaning
    // black: a width of 10 gives a stride of 2, and pixel 9 sets 0x40 in the second byte.
    files::OneBitPicture bits{grey.width(), grey.height(), {}};
    const auto stride = static_cast<std::size_t>((grey.width() + 7) / 8);
    bits.rows.assign(stride * static_cast<std::size_t>(grey.height()), '\0');
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        char* out = bits.rows.data() + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < grey.width(); ++x) {
            // Strictly darker: with the threshold at 1 only grey 0 becomes black, at 255 all but
            // pure white.
            if (in[x] < threshold)
                out[x >> 3] = static_cast<char>(out[x >> 3] | (0x80 >> (x & 7)));
        }
    }
    return bits;
}

// Qt's error diffusion; black is whatever index of its two colours is darker.
files::OneBitPicture dithered(const QImage& grey)
{
    const QImage mono = grey.convertToFormat(QImage::Format_Mono, Qt::DiffuseDither);
    // Which palette index is black is checked, not assumed; the bytes are inverted when it is
    // index 0 so that a set bit still means black.
    const int black = qGray(mono.color(0)) < qGray(mono.color(1)) ? 0 : 1;
    files::OneBitPicture bits{mono.width(), mono.height(), {}};
    const auto stride = static_cast<std::size_t>((mono.width() + 7) / 8);
    bits.rows.assign(stride * static_cast<std::size_t>(mono.height()), '\0');
    for (int y = 0; y < mono.height(); ++y) {
        const uchar* in = mono.constScanLine(y);
        char* out = bits.rows.data() + stride * static_cast<std::size_t>(y);
        // Only the first stride bytes of each scan line are copied, dropping Qt's row padding. For
        // a width of 10 the final mask keeps the top two bits of the last byte, 0xC0.
        for (std::size_t i = 0; i < stride; ++i)
            out[i] = static_cast<char>(black == 1 ? in[i] : static_cast<uchar>(~in[i]));
        // Bits past the last pixel stay white.
        if (const int rest = mono.width() % 8; rest != 0)
            out[stride - 1] = static_cast<char>(out[stride - 1] & (0xFF << (8 - rest)));
    }
    return bits;
}

} // namespace

GraphicConversion::GraphicConversion(QByteArray fileBytes, QString fileName, int dotsPerInch)
    : bytes_(std::move(fileBytes)), file_name_(std::move(fileName)), dots_per_inch_(dotsPerInch)
{}

std::optional<ConversionOffer> GraphicConversion::offer()
{
    Reader in(bytes_);
    const QByteArray format = in.reader.format();
    const QSize size = in.reader.size();
    // An empty format means no reader recognised the bytes; the reason lists every format Qt can
    // read here.
    if (format.isEmpty() || !in.reader.canRead()) {
        reason_ = QStringLiteral("it is no picture in a format this program reads (%1)")
                      .arg(QString::fromLatin1(QImageReader::supportedImageFormats().join(", ")));
        return std::nullopt;
    }
    ConversionOffer offer;
    offer.file_name = file_name_;
    offer.format = QString::fromLatin1(format);
    offer.dots_per_inch = dots_per_inch_;
    offer.scalable = isScalable(format);
    // When the header gives no size, the whole picture is read just to learn it.
    offer.picture_size = size.isValid() ? size : in.reader.read().size();
    if (offer.picture_size.isEmpty()) {
        reason_ = QStringLiteral("the %1 picture could not be read (%2)")
                      .arg(offer.format.toUpper(), in.reader.errorString());
        return std::nullopt;
    }
    offer.proposed_size = offer.picture_size;
    // A scalable picture is sized as on paper: 96 by 48 CSS pixels at 203 dots per inch gives 203
    // by 101.5, rounded to 203 by 102. A proposal of 20000 by 10000 is then cut to 16384 by 8192;
    // neither step lets a side fall below one dot.
    if (offer.scalable)
        offer.proposed_size = (QSizeF(offer.picture_size) * dots_per_inch_ / kScalablePixelsPerInch)
                                  .toSize()
                                  .expandedTo(QSize(1, 1));
    // A picture larger than the printer takes is proposed at the largest size that keeps
    // its proportions.
    if (offer.proposed_size.width() > kLargestSide || offer.proposed_size.height() > kLargestSide)
        offer.proposed_size =
            offer.proposed_size.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio)
                .expandedTo(QSize(1, 1));
    return offer;
}

std::string GraphicConversion::convert(const ConversionChoice& choice)
{
    // The size is checked again because the caller may pass any choice, not only what offer()
    // proposed.
    if (choice.size.isEmpty() || choice.size.width() > kLargestSide ||
        choice.size.height() > kLargestSide) {
        reason_ = QStringLiteral("the size %1 by %2 dots is empty or larger than %3 a side")
                      .arg(choice.size.width())
                      .arg(choice.size.height())
                      .arg(kLargestSide);
        return {};
    }
    Reader in(bytes_);
    // A scalable picture is drawn at the size asked for; a raster one is read and scaled.
    if (isScalable(in.reader.format()))
        in.reader.setScaledSize(choice.size);
    QImage picture = in.reader.read();
    if (picture.isNull()) {
        reason_ = QStringLiteral("the picture could not be read (%1)").arg(in.reader.errorString());
        return {};
    }
    // A raster picture is stretched to exactly the chosen size, so other proportions distort it
    // rather than crop it.
    if (picture.size() != choice.size)
        picture = picture.scaled(choice.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage grey = greysOverWhite(picture);
    const files::OneBitPicture bits = choice.method == ConversionChoice::Method::Dither
                                          ? dithered(grey)
                                          : thresholded(grey, std::clamp(choice.threshold, 1, 255));
    return files::oneBitBmp(bits, dots_per_inch_);
}

} // namespace ombrel::editor
