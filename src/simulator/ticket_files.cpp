/*
 * Numbers and writes ticket PNGs in one folder. prepare() must run first: it creates the folder,
 * clears leftover temporaries and finds the highest ticket number already there. write() then
 * names each file one above that number, and raises the counter only after the file is placed. The
 * last image and its PNG bytes are kept so that a repeated shared image is not encoded again.
 * sync() puts the folder's file system on the disk when tickets were written together.
 */
#include "ticket_files.h"

#include "dots_png.h"
#include "files/output_file.h"

#include <QFile>
#include <QRegularExpression>

namespace ombrel::simulator {

TicketFiles::TicketFiles(QDir dir, Sync sync) : dir_(std::move(dir)), sync_(sync) {}

bool TicketFiles::prepare(QString& error)
{
    if (!dir_.mkpath(QStringLiteral("."))) {
        error = QStringLiteral("cannot create the folder %1").arg(dir_.path());
        return false;
    }
    files::removeLeftoverTemporaries(QFile::encodeName(dir_.absolutePath()).toStdString());
    // Only names with six or more digits count: ticket-000042.png raises the counter to 42, so the
    // next file is ticket-000043.png.
    const QRegularExpression name(QStringLiteral("^ticket-(\\d{6,})\\.png$"));
    for (const QString& file : dir_.entryList({QStringLiteral("ticket-*.png")}, QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file);
        if (match.hasMatch())
            last_number_ = std::max<std::uint64_t>(last_number_, match.captured(1).toULongLong());
    }
    return true;
}

std::optional<QString> TicketFiles::write(const RenderedTicket& ticket, QString& error)
{
    const QString path = dir_.filePath(
        QStringLiteral("ticket-%1.png").arg(last_number_ + 1, 6, 10, QLatin1Char('0')));
    // A shared image has the same cache key as long as no copy of it is changed.
    if (last_image_.isNull() || ticket.image.cacheKey() != last_image_.cacheKey()) {
        // The kept image is cleared before encoding, so a failed encoding leaves nothing for the
        // next ticket to match and the next call encodes again.
        last_image_ = QImage();
        last_png_ = ticketPng(ticket);
        if (!last_png_.empty())
            last_image_ = ticket.image;
    }
    const std::string& png = last_png_;
    if (png.empty()) {
        error = QStringLiteral("cannot write %1: the image cannot be made").arg(path);
        return std::nullopt;
    }
    try {
        files::OutputFile file(QFile::encodeName(path).toStdString());
        file.write(png);
        // Whether this file goes to the disk now depends on the mode: only under Sync::EachTicket;
        // under Sync::Together sync() does it later.
        file.finish(sync_ == Sync::EachTicket);
        file.place();
    } catch (const files::OutputError& failure) {
        error =
            QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(failure.what()));
        return std::nullopt;
    }
    ++last_number_;
    return path;
}

bool TicketFiles::sync(QString& error)
{
    try {
        files::syncFileSystemOf(QFile::encodeName(dir_.absolutePath()).toStdString());
    } catch (const files::OutputError& failure) {
        error = QStringLiteral("cannot put the tickets written to %1 on the disk: %2")
                    .arg(dir_.path(), QString::fromLocal8Bit(failure.what()));
        return false;
    }
    return true;
}

std::string ticketPng(const RenderedTicket& ticket)
{
    // A one-bit image is written as it is.
    return dotsPng(ticket.image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither));
}

QString ticketLine(const QString& path, const RenderedTicket& ticket)
{
    const qsizetype warnings = static_cast<qsizetype>(ticket.warnings.size());
    return QStringLiteral("%1 %2x%3 %4 %5")
        .arg(path)
        .arg(ticket.image.width())
        .arg(ticket.image.height())
        .arg(warnings)
        .arg(warnings == 1 ? QStringLiteral("warning") : QStringLiteral("warnings"));
}

} // namespace ombrel::simulator
