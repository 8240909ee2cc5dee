#include "editor/graphics/graphic_conversion.h"

#include "editor/graphics/svg_outside_references.h"

#include "files/file_size_bounds.h"
#include "files/one_bit_bmp.h"
#include "files/picture_damage.h"
#include "files/printable_graphic.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ombrel::editor {

namespace {

// A picture on paper: SVG sizes are in CSS pixels, 96 to the inch.
constexpr double kScalablePixelsPerInch = 96.0;
// Qt refuses to allocate more than this many megabytes for one picture.
constexpr int kAllocationLimitMb = 512;
// The most an SVG file may unpack to: as much as a picture file may hold.
constexpr qsizetype kLargestSvgBytes = qsizetype(files::kMaxGraphicFileSize);
// The outside references a refusal names; the rest are counted.
constexpr qsizetype kReferencesNamed = 3;

// The picture file's bytes as a device that tells how far a reader has gone through
// them, between `from` and `to` percent, and ends at once when the work is cancelled.
class ProgressBuffer : public QBuffer
{
public:
    ProgressBuffer(QByteArray* bytes, WorkProgress* progress, int from, int to)
        : QBuffer(bytes), progress_(progress), from_(from), to_(to)
    {}

protected:
    qint64 readData(char* data, qint64 most) override
    {
        if (progress_) {
            if (!progress_->wanted())
                return -1;
            const qint64 whole = std::max<qint64>(1, size());
            progress_->percent = from_ + static_cast<int>((to_ - from_) * pos() / whole);
        }
        return QBuffer::readData(data, most);
    }

private:
    WorkProgress* progress_;
    int from_;
    int to_;
};

// One reader per use: a QImageReader reads its device once.
struct Reader
{
    explicit Reader(const QByteArray& bytes, WorkProgress* progress = nullptr, int from = 0,
                    int to = 0)
        : data(bytes), buffer(&data, progress, from, to)
    {
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setAllocationLimit(kAllocationLimitMb);
    }
    QByteArray data;
    ProgressBuffer buffer;
    QImageReader reader;
};

bool isScalable(const QByteArray& format)
{
    return format == "svg" || format == "svgz";
}

// Qt's JPEG reader, and its PNG reader for pictures read in colour, scale a picture row by
// row as they read it; the others read it whole first.
bool scalesAsItReads(const QByteArray& format, QImage::Format decoded)
{
    if (format == "jpeg")
        return true;
    return format == "png" &&
           (decoded == QImage::Format_RGB32 || decoded == QImage::Format_ARGB32 ||
            decoded == QImage::Format_ARGB32_Premultiplied);
}

std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// "it is a JPEG picture, but it is damaged: the file ends within its segment 0xc4 at byte
// 20 (Unable to read image data)": where the file breaks its format, when that can be
// told from its structure, and what the reader said.
QString damaged(const QByteArray& format, const QByteArray& bytes, const QString& readersReason)
{
    const QString name =
        format == "jpg" ? QStringLiteral("JPEG") : QString::fromLatin1(format).toUpper();
    const QString where = QString::fromStdString(files::pictureDamage(view(bytes)));
    return QStringLiteral("it is %1 %2 picture, but it is damaged: %3")
        .arg(name.startsWith(u'S') ? QStringLiteral("an") : QStringLiteral("a"), name,
             where.isEmpty() ? readersReason : QStringLiteral("%1 (%2)").arg(where, readersReason));
}

// Why Qt found no picture in the bytes: a file that begins as a format Qt reads is damaged;
// anything else is in no format this program reads.
QString unreadable(const QByteArray& bytes, const QString& readersReason)
{
    const std::string_view named = files::pictureFormatName(view(bytes));
    const QByteArray name = QByteArray(named.data(), qsizetype(named.size())).toLower();
    if (!name.isEmpty() && !isScalable(name) &&
        QImageReader::supportedImageFormats().contains(name))
        return damaged(name, bytes, readersReason);
    return QStringLiteral("it is no picture in a format this program reads (%1)")
        .arg(QString::fromLatin1(QImageReader::supportedImageFormats().join(", ")));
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
    files::OneBitPicture bits{grey.width(), grey.height(), {}};
    const auto stride = static_cast<std::size_t>((grey.width() + 7) / 8);
    bits.rows.assign(stride * static_cast<std::size_t>(grey.height()), '\0');
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        char* out = bits.rows.data() + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < grey.width(); ++x) {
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
    const int black = qGray(mono.color(0)) < qGray(mono.color(1)) ? 0 : 1;
    files::OneBitPicture bits{mono.width(), mono.height(), {}};
    const auto stride = static_cast<std::size_t>((mono.width() + 7) / 8);
    bits.rows.assign(stride * static_cast<std::size_t>(mono.height()), '\0');
    for (int y = 0; y < mono.height(); ++y) {
        const uchar* in = mono.constScanLine(y);
        char* out = bits.rows.data() + stride * static_cast<std::size_t>(y);
        for (std::size_t i = 0; i < stride; ++i)
            out[i] = static_cast<char>(black == 1 ? in[i] : static_cast<uchar>(~in[i]));
        // Bits past the last pixel stay white.
        if (const int rest = mono.width() % 8; rest != 0)
            out[stride - 1] = static_cast<char>(out[stride - 1] & (0xFF << (8 - rest)));
    }
    return bits;
}

// The picture's dots as an image: black where a bit is set.
QImage dotsImage(const files::OneBitPicture& bits)
{
    QImage image(bits.width, bits.height, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    const auto stride = static_cast<std::size_t>((bits.width + 7) / 8);
    for (int y = 0; y < bits.height; ++y)
        std::memcpy(image.scanLine(y), bits.rows.data() + stride * static_cast<std::size_t>(y),
                    stride);
    return image;
}

} // namespace

QImage oneBitPreview(const QImage& picture, const ConversionChoice& choice)
{
    if (picture.isNull() || choice.size.isEmpty())
        return {};
    const QImage scaled =
        picture.size() == choice.size
            ? picture
            : picture.scaled(choice.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage grey = greysOverWhite(scaled);
    return dotsImage(choice.method == ConversionChoice::Method::Dither
                         ? dithered(grey)
                         : thresholded(grey, std::clamp(choice.threshold, 1, 255)));
}

GraphicConversion::GraphicConversion(QByteArray fileBytes, QString fileName, int dotsPerInch,
                                     QSize ticketDots)
    : bytes_(std::move(fileBytes)), file_name_(std::move(fileName)), dots_per_inch_(dotsPerInch),
      ticket_dots_(ticketDots)
{}

std::optional<ConversionOffer> GraphicConversion::offer()
{
    WorkProgress progress;
    return offer(progress);
}

std::string GraphicConversion::convert(const ConversionChoice& choice)
{
    WorkProgress progress;
    return convert(choice, progress);
}

std::optional<ConversionOffer> GraphicConversion::offer(WorkProgress& progress)
{
    if (!offered_) {
        offer_ = readOffer(progress);
        offered_ = progress.wanted();
    }
    return offer_;
}

std::optional<ConversionOffer> GraphicConversion::readOffer(WorkProgress& progress)
{
    Reader in(bytes_);
    format_ = in.reader.format();
    // An SVG is checked before its reader goes past the first bytes: its reader opens what
    // the document names.
    if (isScalable(format_) && !takeSvg())
        return std::nullopt;
    if (format_.isEmpty() || !in.reader.canRead()) {
        reason_ = unreadable(bytes_, in.reader.errorString());
        return std::nullopt;
    }
    progress.percent = 5;
    ConversionOffer offer;
    offer.file_name = file_name_;
    offer.format = QString::fromLatin1(format_);
    offer.dots_per_inch = dots_per_inch_;
    offer.scalable = isScalable(format_);
    offer.largest_side = largestSide(dots_per_inch_);
    if (offer.scalable) {
        Reader svg(bytes_);
        offer.picture_size = svg.reader.size();
        if (offer.picture_size.isEmpty()) {
            reason_ = QStringLiteral("the %1 picture could not be read (%2)")
                          .arg(offer.format.toUpper(), svg.reader.errorString());
            return std::nullopt;
        }
        offer.proposed_size =
            (QSizeF(offer.picture_size) * dots_per_inch_ / kScalablePixelsPerInch).toSize();
    } else {
        if (!readRaster(offer, progress))
            return std::nullopt;
        offer.proposed_size = offer.picture_size;
    }
    // A picture larger than the ticket is proposed at the largest size that fits on it
    // and keeps its proportions.
    const int largest = offer.largest_side;
    const QSize room(ticket_dots_.width() > 0 ? std::min(ticket_dots_.width(), largest) : largest,
                     ticket_dots_.height() > 0 ? std::min(ticket_dots_.height(), largest)
                                               : largest);
    if (offer.proposed_size.width() > room.width() || offer.proposed_size.height() > room.height())
        offer.proposed_size = offer.proposed_size.scaled(room, Qt::KeepAspectRatio);
    offer.proposed_size = offer.proposed_size.expandedTo(QSize(1, 1));
    if (offer.scalable) {
        Reader svg(bytes_);
        svg.reader.setScaledSize(offer.proposed_size);
        offer.picture = svg.reader.read();
    } else {
        offer.picture = picture_;
    }
    progress.percent = 100;
    return offer;
}

bool GraphicConversion::takeSvg()
{
    if (format_ == "svgz") {
        const QByteArray plain = unpackedSvgz(bytes_, kLargestSvgBytes);
        if (plain.isEmpty() || Reader(plain).reader.format() != "svg") {
            reason_ = QStringLiteral("it is a compressed SVG picture that is damaged or holds "
                                     "more than %1 MB")
                          .arg(kLargestSvgBytes >> 20);
            return false;
        }
        bytes_ = plain;
        format_ = "svg";
    }
    const QStringList outside = svgOutsideReferences(bytes_);
    if (!outside.isEmpty()) {
        QStringList quoted;
        for (const QString& reference : outside.mid(0, kReferencesNamed))
            quoted << QLatin1Char('"') + reference + QLatin1Char('"');
        if (outside.size() > kReferencesNamed)
            quoted << QStringLiteral("%1 more").arg(outside.size() - kReferencesNamed);
        reason_ = QStringLiteral("the SVG picture refers to outside files, which are not opened: "
                                 "%1. A picture for the ticket holds all it shows")
                      .arg(quoted.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

bool GraphicConversion::readRaster(ConversionOffer& offer, WorkProgress& progress)
{
    Reader in(bytes_, &progress, 10, 95);
    const QSize size = in.reader.size();
    const int largest = offer.largest_side;
    if (size.isValid()) {
        const qint64 pixels = qint64(size.width()) * size.height();
        const qint64 most =
            scalesAsItReads(format_, in.reader.imageFormat()) ? kMostPixelsScaled : kMostPixelsHeld;
        if (pixels > most) {
            reason_ = QStringLiteral("the %1 picture is %2 by %3 pixels, more than this program "
                                     "reads (%4 million pixels); the largest printable picture "
                                     "is %5 by %5 dots, %6 inches at %7 dots per inch: make the "
                                     "picture smaller first")
                          .arg(offer.format.toUpper())
                          .arg(size.width())
                          .arg(size.height())
                          .arg(most >> 20)
                          .arg(largest)
                          .arg(kLargestInches)
                          .arg(dots_per_inch_);
            return false;
        }
        if (size.width() > largest || size.height() > largest)
            in.reader.setScaledSize(
                size.scaled(largest, largest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    picture_ = in.reader.read();
    if (picture_.isNull()) {
        reason_ = damaged(format_, bytes_, in.reader.errorString());
        return false;
    }
    // A reader that stated no size gave the picture whole.
    if (picture_.width() > largest || picture_.height() > largest)
        picture_ = picture_.scaled(largest, largest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    offer.picture_size = size.isValid() ? size : picture_.size();
    return true;
}

std::string GraphicConversion::convert(const ConversionChoice& choice, WorkProgress& progress)
{
    const int largest = largestSide(dots_per_inch_);
    if (choice.size.isEmpty() || choice.size.width() > largest || choice.size.height() > largest) {
        reason_ = QStringLiteral("the size %1 by %2 dots is empty or larger than %3 a side")
                      .arg(choice.size.width())
                      .arg(choice.size.height())
                      .arg(largest);
        return {};
    }
    if (!offer(progress))
        return {};
    // A scalable picture is drawn at the size asked for; a raster one, read once (at most
    // at the largest printable size), is scaled.
    QImage picture = picture_;
    if (isScalable(format_)) {
        Reader in(bytes_, &progress, 0, 40);
        in.reader.setScaledSize(choice.size);
        picture = in.reader.read();
        if (picture.isNull()) {
            reason_ =
                QStringLiteral("the picture could not be read (%1)").arg(in.reader.errorString());
            return {};
        }
    }
    progress.percent = 40;
    if (!progress.wanted())
        return {};
    if (picture.size() != choice.size)
        picture = picture.scaled(choice.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    progress.percent = 60;
    if (!progress.wanted())
        return {};
    const QImage grey = greysOverWhite(picture);
    progress.percent = 80;
    if (!progress.wanted())
        return {};
    const files::OneBitPicture bits = choice.method == ConversionChoice::Method::Dither
                                          ? dithered(grey)
                                          : thresholded(grey, std::clamp(choice.threshold, 1, 255));
    progress.percent = 95;
    return files::oneBitBmp(bits, dots_per_inch_);
}

} // namespace ombrel::editor
