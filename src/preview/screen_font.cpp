/*
 * Turns a text shape into a Qt font and string. Faces in a small table are swapped for installed
 * families, the size becomes a clamped pixel size, and the text bytes are decoded by the shape's
 * encoding.
 */
#include "screen_font.h"

#include "model/keyword.h"
#include "text_shape.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ombrel::preview {

namespace {

// Debian packages fonts-dejavu-core, fonts-liberation and fonts-comic-neue.
constexpr std::array<std::pair<std::string_view, const char*>, 5> kSubstitutes{{
    {"menlo", "DejaVu Sans Mono"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"comic sans MS", "Comic Neue"},
    {"verdana", "DejaVu Sans"},
}};

// Far beyond any size the preview asks for; keeps the conversion to int defined.
constexpr double kLargestPixelSize = 1 << 20;

} // namespace

QString screenFamily(std::string_view face)
{
    // The first case-insensitive match wins; a face that matches no entry falls through unchanged.
    for (const auto& [name, family] : kSubstitutes) {
        if (model::equalsIgnoreCase(face, name))
            return QString::fromLatin1(family);
    }
    return QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
}

QFont screenFont(const TextShape& shape)
{
    QFont font(screenFamily(shape.face));
    // Clamping before the cast keeps the int conversion defined, and the fraction is then cut off,
    // so a size of 0.4 becomes 1 and 12.7 becomes 12.
    font.setPixelSize(static_cast<int>(std::clamp(shape.size, 1.0, kLargestPixelSize)));
    font.setBold(shape.bold);
    font.setItalic(shape.italic);
    return font;
}

QString decodedText(const TextShape& shape)
{
    if (shape.encoding == TextEncoding::Utf8)
        return QString::fromUtf8(shape.text.data(), static_cast<qsizetype>(shape.text.size()));
    QString text;
    text.reserve(static_cast<qsizetype>(shape.text.size()));
    // Each byte becomes one character, hence the reserve of the byte count.
    for (char byte : shape.text)
        text.append(
            QChar(static_cast<char16_t>(windows1252Character(static_cast<unsigned char>(byte)))));
    return text;
}

} // namespace ombrel::preview
