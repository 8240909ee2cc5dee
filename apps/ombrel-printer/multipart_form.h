#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace ombrel::printer_app {

// One part of a multipart/form-data body: its field name, its file name when it is a file,
// its type and its bytes.
struct FormPart
{
    QString name;
    QString file_name;
    QByteArray type;
    QByteArray bytes;
};

// The parts of a multipart/form-data body whose Content-Type header is `content_type`;
// nullopt with the reason in `error` when the body is not such a form.
std::optional<std::vector<FormPart>> readMultipartForm(const QByteArray& content_type,
                                                       const QByteArray& body, QString& error);

} // namespace ombrel::printer_app
