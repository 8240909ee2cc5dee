#pragma once

#include "simulator/printer_settings.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace ombrel::printer_app {

// A layout with its data, as the render service receives them.
struct LayoutRequest
{
    QByteArray layout;             // the layout file's bytes
    std::optional<QByteArray> csv; // the data as CSV, or none
    QString data_name;             // how messages name the data
    std::optional<std::int64_t> copies;
    QString records;         // "2-10,15", or empty for all
    QString quantity_column; // or empty
};

// The print job of a layout with its data and the paper it prints on.
struct LayoutJob
{
    std::string job;
    simulator::PrinterSettings settings;
    std::int64_t tickets = 0;
};

// Why a layout or its data makes no job: the HTTP status that fits and the command line's
// message.
struct LayoutJobError : std::runtime_error
{
    LayoutJobError(int status, const QString& message)
        : std::runtime_error(message.toStdString()), status(status)
    {}
    int status;
};

// The job ombrel-cli job makes of the same layout and data: the layout as a new window
// restores it, the same merge, the same checks of the values (one that would change the job
// is refused, as without --allow-commands). At most `job_bound` bytes. Throws LayoutJobError.
LayoutJob layoutJob(const LayoutRequest& request, std::size_t job_bound);

// JSON records ([{"seat": "A1"}, ...]) as CSV text with a header line of every name the
// records use; nullopt with the reason when it is not such an array.
std::optional<QByteArray> recordsAsCsv(const QByteArray& json, QString& error);

} // namespace ombrel::printer_app
