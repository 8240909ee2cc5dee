#pragma once

#include "editor/common/work_progress.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <string>

namespace ombrel::editor {

// How a picture becomes black and white dots.
struct ConversionChoice
{
    enum class Method
    {
        Threshold, // black where the picture is darker than `threshold`
        Dither     // error diffusion: greys become a spread of dots
    };
    Method method = Method::Threshold;
    int threshold = 128; // 1 to 255, on a grey scale where 0 is black
    QSize size;          // in printer dots
};

// A picture in a format the printer does not read, as the conversion dialog shows it.
struct ConversionOffer
{
    QString file_name;   // without its folder
    QString format;      // "png", "svg", ...
    QSize picture_size;  // its own size in pixels
    QSize proposed_size; // in printer dots
    int dots_per_inch = 203;
    bool scalable = false; // drawn from lines (SVG): any size is as sharp
    int largest_side = 0;  // the largest side a conversion makes, in printer dots
    // The picture as read (a raster one at most at the largest printable size, an SVG drawn
    // at the proposed size), for the dialog's preview of the dots; may be null.
    QImage picture;
};

// The dots a choice makes of a picture, black on white, one pixel a dot: what the
// conversion writes into the BMP, for the dialog to show as the choices change.
QImage oneBitPreview(const QImage& picture, const ConversionChoice& choice);

// Turns a picture in any format Qt reads (PNG, JPEG, GIF, SVG, ...) into a 1-bit BMP the
// printer prints. A raster picture is proposed at one dot a pixel; a scalable one at its
// own size on paper, at the ticket's dot density; either made smaller when it would not
// fit on the ticket. Transparent parts count as white.
//
// Outside data cannot make it hang or take memory without bound: an SVG that names an
// outside file or address is refused before anything parses it as a picture, so nothing
// is ever opened; a raster picture's size is read from its header first, a picture too
// large to read is refused, and one larger than the largest printable picture is read
// scaled down to it. The two steps may run off the window thread; `progress` says how far
// they are and stops them between stages when cancelled.
class GraphicConversion
{
public:
    // The largest printable picture, a side in inches at the ticket's dot density.
    static constexpr int kLargestInches = 12;
    // The most pixels a picture may have when its reader holds it whole before scaling it
    // down (four bytes a pixel at most: 256 MB), and when its reader scales it row by row
    // as it reads (JPEG, and PNG in colour; the time to read it is the bound).
    static constexpr qint64 kMostPixelsHeld = qint64(8192) * 8192;
    static constexpr qint64 kMostPixelsScaled = qint64(16384) * 16384;

    GraphicConversion(QByteArray fileBytes, QString fileName, int dotsPerInch, QSize ticketDots);

    static int largestSide(int dotsPerInch) { return kLargestInches * dotsPerInch; }

    // What the dialog offers, or none when the picture cannot be taken: reason() says why.
    // The picture is read once, here; later calls give the same answer.
    std::optional<ConversionOffer> offer(WorkProgress& progress);
    std::optional<ConversionOffer> offer();
    // The BMP file's bytes, or empty when the picture could not be drawn: reason() says why.
    std::string convert(const ConversionChoice& choice, WorkProgress& progress);
    std::string convert(const ConversionChoice& choice);

    const QString& reason() const { return reason_; }

private:
    std::optional<ConversionOffer> readOffer(WorkProgress& progress);
    bool takeSvg();
    bool readRaster(ConversionOffer& offer, WorkProgress& progress);

    QByteArray bytes_;
    QString file_name_;
    int dots_per_inch_;
    QSize ticket_dots_;
    QByteArray format_;
    QImage picture_; // a raster picture as read, at most the largest printable size
    bool offered_ = false;
    std::optional<ConversionOffer> offer_;
    QString reason_;
};

} // namespace ombrel::editor
