/*
 * Splits a multipart/form-data body into FormPart values. readMultipartForm takes the boundary
 * from the Content-Type through the local parameter helper, then walks the body from delimiter to
 * delimiter. For each part it reads the header lines for the name, file name and type, and cuts
 * the bytes up to the CRLF before the next delimiter. A body without its closing delimiter gives
 * nullopt and a message.
 */
#include "multipart_form.h"

#include <QList>

namespace ombrel::printer_app {

namespace {

// The value of `key` in a header's parameters ("form-data; name=\"layout\""), quotes taken
// off; empty when it is not there.
QByteArray parameter(const QByteArray& header, const QByteArray& key)
{
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        const qsizetype equals = piece.indexOf('=');
        // Header names are compared lowercased, so `key` must be lowercase; "Name=x" matches
        // "name".
        if (equals < 0 || piece.left(equals).trimmed().toLower() != key)
            continue;
        QByteArray value = piece.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2).replace("\\\"", "\"");
        return value;
    }
    return {};
}

} // namespace

std::optional<std::vector<FormPart>> readMultipartForm(const QByteArray& content_type,
                                                       const QByteArray& body, QString& error)
{
    if (!content_type.trimmed().toLower().startsWith("multipart/form-data")) {
        error = QStringLiteral("the body is not multipart/form-data");
        return std::nullopt;
    }
    const QByteArray boundary = parameter(content_type, "boundary");
    // An empty boundary, or one longer than 200 bytes, is refused.
    if (boundary.isEmpty() || boundary.size() > 200) {
        error = QStringLiteral("the form's Content-Type names no boundary");
        return std::nullopt;
    }
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    if (at < 0) {
        error = QStringLiteral("the form holds no part");
        return std::nullopt;
    }
    std::vector<FormPart> parts;
    for (;;) {
        at += delimiter.size();
        // "--" right after a delimiter marks the closing one; the parts read so far are the
        // result.
        if (body.mid(at, 2) == "--")
            return parts; // the closing delimiter
        // The rest of the delimiter's line.
        const qsizetype line_end = body.indexOf("\r\n", at);
        const qsizetype head_end = line_end < 0 ? -1 : body.indexOf("\r\n\r\n", line_end);
        if (head_end < 0)
            break;
        const qsizetype next =
            body.indexOf("\r\n" + delimiter, head_end + 4 - 2); // the empty part's CRLF too
        if (next < 0)
            break;
        FormPart part;
        // Lines are split on '\n' alone; the '\r' left on each is removed by trimmed().
        for (const QByteArray& line : body.mid(line_end + 2, head_end - line_end - 2).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(parameter(value, "name"));
                part.file_name = QString::fromUtf8(parameter(value, "filename"));
            } else if (name == "content-type") {
                part.type = value;
            }
        }
        const qsizetype data = head_end + 4;
        part.bytes = next >= data ? body.mid(data, next - data) : QByteArray();
        parts.push_back(std::move(part));
        // next + 2 points at the delimiter itself, which the loop's first step skips.
        at = next + 2;
    }
    error = QStringLiteral("the form ends before its closing boundary");
    return std::nullopt;
}

} // namespace ombrel::printer_app
