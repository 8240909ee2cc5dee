/*
 * Scans an SVG's bytes once with a streaming XML reader and collects each name of something
 * outside the document: system ids of entities declared in the DTD, outside `href` values,
 * `url(...)` and `@import` targets found in any other attribute or in a style element's text, and
 * the whole data of `xml-stylesheet` instructions. A found name can come out of several places, so
 * the list is deduplicated at the end. `unpackedSvgz` is separate: it turns a gzip file into the
 * plain document, bounded by a byte limit, so the plain document can be scanned.
 */
#include "editor/graphics/svg_outside_references.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <libdeflate.h>

#include <memory>

namespace ombrel::editor {

namespace {

// A name without its prefix, if any: namespaces are not processed.
QStringView localName(QStringView name)
{
    // With no colon, lastIndexOf gives -1, so +1 keeps the whole name: "xlink:href" gives "href",
    // and "href" stays "href".
    return name.mid(name.lastIndexOf(u':') + 1);
}

bool isOutside(QStringView reference)
{
    const QStringView trimmed = reference.trimmed();
    // Blank or whitespace-only text is not outside either, so a bare `url()` adds nothing.
    return !trimmed.isEmpty() && !trimmed.startsWith(u'#') &&
           !trimmed.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// The targets of `url(...)` and `@import "..."` in style text.
void addStyleReferences(QStringView style, QStringList& found)
{
    // Group 1 is a `url(` target, stopping at a quote or the closing parenthesis; group 2 is an
    // `@import` string. The expression is static, so it is compiled once.
    static const QRegularExpression reference(
        QStringLiteral(R"(url\(\s*['"]?([^'")]*)|@import\s+['"]([^'"]*))"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpressionMatch& match : reference.globalMatch(style)) {
        const QString target = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        if (isOutside(target))
            found << target.trimmed();
    }
}

} // namespace

QStringList svgOutsideReferences(const QByteArray& svg)
{
    QStringList found;
    // Read as Qt's SVG reader reads, without namespace processing: a prefix nobody declared
    // is no error there, so it must be none here, or the search would stop where the
    // drawing goes on.
    QXmlStreamReader reader(svg);
    reader.setNamespaceProcessing(false);
    bool inStyle = false;
    // On malformed XML the reader reports atEnd, so the scan stops there and keeps what it found
    // so far.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            for (const QXmlStreamEntityDeclaration& entity : reader.entityDeclarations()) {
                if (!entity.systemId().isEmpty())
                    found << entity.systemId().toString();
            }
            break;
        case QXmlStreamReader::StartElement:
            // Each start tag resets the flag, so only text that follows a style start tag
            // directly, before the next tag, is scanned.
            inStyle = localName(reader.qualifiedName()) == QLatin1String("style");
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                // An inside href such as "#a" falls through to the style scan, which finds nothing
                // in it. Every other attribute is scanned too: fill="url(other.svg#g)" is found,
                // fill="url(#g)" is not.
                if (localName(attribute.qualifiedName()) == QLatin1String("href") &&
                    isOutside(attribute.value()))
                    found << attribute.value().trimmed().toString();
                else
                    addStyleReferences(attribute.value(), found);
            }
            break;
        case QXmlStreamReader::Characters:
            if (inStyle)
                addStyleReferences(reader.text(), found);
            break;
        case QXmlStreamReader::EndElement:
            inStyle = false;
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (reader.processingInstructionTarget() == QLatin1String("xml-stylesheet"))
                found << reader.processingInstructionData().toString();
            break;
        default:
            break;
        }
    }
    // The first occurrence of each name is kept, so the order of first appearance survives.
    found.removeDuplicates();
    return found;
}

QByteArray unpackedSvgz(const QByteArray& file, qsizetype limit)
{
    if (!file.startsWith("\x1f\x8b"))
        return {};
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>
        unpacker(libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!unpacker)
        return {};
    // The output buffer is exactly `limit` bytes long, so a document that unpacks to more makes
    // the call fail, and an empty array is returned.
    QByteArray plain(limit, Qt::Uninitialized);
    std::size_t size = 0;
    if (libdeflate_gzip_decompress(unpacker.get(), file.constData(),
                                   static_cast<std::size_t>(file.size()), plain.data(),
                                   static_cast<std::size_t>(limit), &size) != LIBDEFLATE_SUCCESS)
        return {};
    // `size` is the number of bytes actually written, which can be fewer than `limit`.
    plain.truncate(static_cast<qsizetype>(size));
    return plain;
}

} // namespace ombrel::editor
