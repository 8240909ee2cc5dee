#pragma once

#include <QByteArray>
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
};

// Turns a picture in any format Qt reads (PNG, JPEG, GIF, SVG, ...) into a 1-bit BMP the
// printer prints. A raster picture is proposed at one dot a pixel; a scalable one at its
// own size on paper, at the ticket's dot density. Transparent parts count as white.
class GraphicConversion
{
public:
    // The largest side a converted picture may have, in dots: what the printer takes.
    static constexpr int kLargestSide = 16384;

    GraphicConversion(QByteArray fileBytes, QString fileName, int dotsPerInch);

    // What the dialog offers, or none when Qt cannot read the file: reason() says why.
    std::optional<ConversionOffer> offer();
    // The BMP file's bytes, or empty when the picture could not be drawn: reason() says why.
    std::string convert(const ConversionChoice& choice);

    const QString& reason() const { return reason_; }

private:
    QByteArray bytes_;
    QString file_name_;
    int dots_per_inch_;
    QString reason_;
};

} // namespace ombrel::editor
