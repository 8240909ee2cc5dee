#pragma once

#include <QByteArray>
#include <QStringList>

namespace ombrel::editor {

// The outside files and addresses an SVG document names, in the order they appear: every
// `href` (of any namespace, `xlink:href` included) and every `url(...)` in a style that
// points out of the document, and every external entity. A reference within the document
// ("#id") and a picture held in it ("data:") are not outside. Only the document's own
// bytes are read: nothing named is opened.
QStringList svgOutsideReferences(const QByteArray& svg);

// The SVG document inside a gzip-compressed SVG file, or empty when the file is not gzip,
// is damaged, or unpacks to more than `limit` bytes.
QByteArray unpackedSvgz(const QByteArray& file, qsizetype limit);

} // namespace ombrel::editor
