/*
 * Makes the render service's print job the way the command line's job command does: restores the
 * layout, refuses one that cannot print, fills TicketOptions from the request, writes any CSV into
 * a temporary folder so TicketRun reads it as a file, then gathers every pass's print job up to
 * job_bound bytes. Failures come out as LayoutJobError with an HTTP status: 422 for a layout or
 * data that makes no job, 413 past the bound, 500 when memory or the temporary file fails.
 * recordsAsCsv separately turns JSON records into CSV text.
 */
#include "layout_job.h"

#include "job_clock.h"
#include "restored_layout.h"
#include "ticket_run.h"

#include "merge/record_selection.h"
#include "simulator/layout_printer_settings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

namespace ombrel::printer_app {

namespace {

constexpr int kUnprocessable = 422;
constexpr int kTooLarge = 413;
constexpr int kServerError = 500;

struct JobTooLarge
{};

// Every field is quoted and inner quotes doubled: he said "hi" becomes "he said ""hi""".
QByteArray csvField(const QString& value)
{
    return '"' + value.toUtf8().replace('"', "\"\"") + '"';
}

} // namespace

std::optional<QByteArray> recordsAsCsv(const QByteArray& json, QString& error)
{
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isArray()) {
        error = parsed.error != QJsonParseError::NoError
                    ? QStringLiteral("the records are not JSON: %1 at byte %2")
                          .arg(parsed.errorString())
                          .arg(parsed.offset)
                    : QStringLiteral("the records are not a JSON array of objects");
        return std::nullopt;
    }
    // Columns follow first appearance across records; within one object keys() gives them sorted.
    QStringList columns;
    const QJsonArray records = document.array();
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!records[i].isObject()) {
            error = QStringLiteral("record %1 is not a JSON object").arg(i + 1);
            return std::nullopt;
        }
        for (const QString& key : records[i].toObject().keys()) {
            if (!columns.contains(key))
                columns << key;
        }
    }
    QByteArrayList header;
    for (const QString& column : columns)
        header << csvField(column);
    // An empty array yields just an empty header line.
    QByteArray csv = header.join(',') + "\r\n";
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject record = records[i].toObject();
        QByteArrayList fields;
        for (const QString& column : columns) {
            const QJsonValue value = record.value(column);
            if (value.isArray() || value.isObject()) {
                error = QStringLiteral("record %1: the value of \"%2\" is not a text, a number "
                                       "or a truth value")
                            .arg(i + 1)
                            .arg(column);
                return std::nullopt;
            }
            // A missing or null value becomes an empty field; numbers and truth values go through
            // QVariant's text.
            fields << csvField(value.isString() ? value.toString() : value.toVariant().toString());
        }
        csv += fields.join(',') + "\r\n";
    }
    return csv;
}

LayoutJob layoutJob(const LayoutRequest& request, std::size_t job_bound)
{
    LayoutJob made;
    model::TicketLayout layout;
    try {
        layout = cli::restoredLayout(std::string_view(
            request.layout.constData(), static_cast<std::size_t>(request.layout.size())));
    } catch (const std::exception&) {
        // Any exception while restoring is answered as a memory shortage.
        throw LayoutJobError(kServerError, QStringLiteral("there is not enough memory to read the "
                                                          "layout"));
    }
    made.settings = simulator::printerSettingsOf(layout);
    if (const QString reason = simulator::unprintableTicketReason(made.settings); !reason.isEmpty())
        throw LayoutJobError(kUnprocessable, reason);

    cli::TicketOptions options;
    if (request.copies) {
        options.copies = *request.copies;
        // copies_given lets TicketRun tell a requested count from the default of 1.
        options.copies_given = true;
    }
    options.quantity_column = request.quantity_column;
    if (!request.records.isEmpty()) {
        const std::optional<merge::RecordSelection> records =
            merge::RecordSelection::parse(request.records.toStdString());
        if (!records)
            throw LayoutJobError(kUnprocessable,
                                 QStringLiteral("records takes record numbers and ranges from 1, "
                                                "as \"2-10,15\", not \"%1\"")
                                     .arg(request.records));
        options.records = *records;
    }
    options.moment = cli::jobMoment();

    // The merge reads its data from a file, as the command line's does.
    QTemporaryDir folder;
    // Stays empty without CSV, so named() leaves messages as they are.
    QString data_path;
    if (request.csv) {
        data_path = QDir(folder.path()).filePath(QStringLiteral("data.csv"));
        QFile file(data_path);
        // An invalid folder, a short write or a failed flush all give 500.
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly) ||
            file.write(*request.csv) != request.csv->size() || !file.flush())
            throw LayoutJobError(kServerError,
                                 QStringLiteral("the data cannot be kept for the merge: %1")
                                     .arg(file.errorString()));
        file.close();
        options.data = data_path;
    }
    // Puts the request's data name in place of the temporary path in the command line's messages.
    const auto named = [&](QString message) {
        return data_path.isEmpty() ? message : message.replace(data_path, request.data_name);
    };
    try {
        // The constructor reads the whole data once and throws CliError for data that cannot be
        // merged.
        cli::TicketRun run(layout, options);
        made.tickets = run.ticketCount();
        while (run.next())
            run.writePass(merge::JobPattern::Output::PrintJob, [&](std::string_view bytes) {
                // Checked before appending, so the job never exceeds job_bound; the throw leaves
                // writePass and the loop.
                if (made.job.size() + bytes.size() > job_bound)
                    throw JobTooLarge{};
                made.job.append(bytes);
            });
    } catch (const cli::CliError& error) {
        throw LayoutJobError(kUnprocessable, named(error.message));
    } catch (const JobTooLarge&) {
        throw LayoutJobError(
            kTooLarge, QStringLiteral("the job would be larger than %1 MB").arg(job_bound >> 20));
    }
    // The temporary folder and its data file are removed when folder goes out of scope here.
    return made;
}

} // namespace ombrel::printer_app
