#pragma once

#include <QFont>
#include <QString>

#include <string_view>

namespace ombrel::preview {

struct TextShape;

// The installed family that stands in for a face the preview names: DejaVu Sans Mono for
// "menlo", Liberation Mono for "courier new" and "courier", Comic Neue for "comic sans MS",
// DejaVu Sans for "verdana" (letter case ignored). Any other face is used as named.
QString screenFamily(std::string_view face);

// The shape's face and style with its size as a pixel size, at least 1.
QFont screenFont(const TextShape& shape);

// The shape's text, decoded from the encoding it is held in.
QString decodedText(const TextShape& shape);

} // namespace ombrel::preview
