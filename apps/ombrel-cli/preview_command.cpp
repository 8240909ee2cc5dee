// ombrel-cli preview: the window's preview of a saved layout as a PNG image.

#include "commands.h"
#include "drawing_toolkit.h"
#include "file_batch.h"
#include "layout_input.h"
#include "progress_line.h"
#include "ticket_run.h"

#include "files/imported_picture_size.h"
#include "preview/copy_folding_surface.h"
#include "preview/preview_renderer.h"
#include "preview/qt_painter_surface.h"

#include <QBuffer>
#include <QCommandLineOption>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace ombrel::cli {

namespace {

// The editor window's content area, which its preview is drawn on; the image keeps the
// window's coordinates.
constexpr int kPreviewWidth = 1333;
constexpr int kPreviewHeight = 871;

// The window sizes every graphic row by the picture of its last graphic import. A layout
// file does not hold that size: the graphics are taken as imported in row order, so the
// last row that holds one gives it.
void takeGraphicSize(model::TicketLayout& layout)
{
    for (const model::SharedBytes& data : layout.graphics) {
        if (const auto size = files::importedPictureSize(data.view())) {
            layout.gwidth = size->width;
            layout.gheight = size->height;
        }
    }
}

QImage drawPreview(const TicketRun& run, bool transparent)
{
    QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(transparent ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    preview::QtPainterSurface surface(painter);
    // As the window draws: copies that repeat one another are left out once they change no
    // pixel, which gives the same image sooner.
    preview::CopyFoldingSurface folding(surface);
    preview::PreviewRenderer renderer(folding, run.layout());
    run.runPass(&renderer);
    return image;
}

// FILE for one image; FILE with the record's number before its suffix for several:
// tickets.png gives tickets-01.png to tickets-12.png.
QString imagePath(const QString& path, std::int64_t number, std::int64_t count)
{
    if (count <= 1)
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    const QString stem = path.left(path.size() - suffix.size());
    const int digits = static_cast<int>(QString::number(count).size());
    return QStringLiteral("%1-%2%3").arg(stem).arg(number, digits, 10, QChar('0')).arg(suffix);
}

} // namespace

int runPreviewCommand(const QStringList& arguments)
{
    CommandLine commandLine(
        "preview", "LAYOUT",
        "Draws the window's preview of a saved layout into a PNG image: the same preview "
        "rules and\npainter as the window, on an image of the window's content area, 1333 by "
        "871 pixels, in\nthe window's coordinates (the ticket's outline starts at the top left "
        "corner). Every copy\nis drawn over the one before, as in the window. The background is "
        "white; with\n--transparent it stays transparent, as the window draws it. Graphic rows "
        "are drawn at the\npicture size of the last row that holds a graphic, as the window does "
        "after importing\nthe graphics in row order.",
        QStringLiteral("With --data, each record gets an image of its own: FILE with the record's "
                       "number before\nthe suffix (tickets.png gives tickets-1.png to "
                       "tickets-9.png, or tickets-01.png on from\n10 records). The images appear "
                       "together at the end of the run, or not at all.\n\n%1\n%2")
            .arg(TicketOptionSet::kMergeHelp, kExitCodeHelp));
    commandLine.addArgument("LAYOUT", "A layout file as the window saves it, or - for standard "
                                      "input.");
    const QCommandLineOption output({"o", "output"},
                                    "The PNG image to write; - for standard output.", "FILE.png");
    const QCommandLineOption transparent("transparent",
                                         "Leaves the background transparent, as in the window.");
    commandLine.addOption(output);
    commandLine.addOption(transparent);
    const TicketOptionSet ticketOptions(commandLine);
    if (const std::optional<int> done = commandLine.parse(arguments, 1))
        return *done;

    try {
        const TicketOptions options = ticketOptions.read();
        const QString path = commandLine.value(output);
        if (path.isEmpty())
            throw commandLine.usageError(QStringLiteral("-o FILE.png is missing"));
        model::TicketLayout layout = readLayout(commandLine.positional()[0]);
        takeGraphicSize(layout);
        TicketRun run(layout, options);
        if (path == QStringLiteral("-") && run.passCount() > 1)
            throw commandLine.usageError(
                QStringLiteral("-o - writes one image, and this run makes %1: name a file")
                    .arg(countText(run.passCount())));

        const DrawingToolkit toolkit;

        const OutputGuard guard(commandLine.positional()[0], options);
        FileBatch images(guard);
        ProgressLine progress("ombrel-cli preview");
        while (run.next()) {
            const QImage image = drawPreview(run, commandLine.isSet(transparent));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "PNG"))
                throw CliError{
                    kOutputFailed,
                    QStringLiteral("%1: the image cannot be made; nothing was written").arg(path)};
            images.add(imagePath(path, run.passesBegun(), run.passCount()),
                       std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
            if (progress.due())
                progress.show(QStringLiteral("image %1 of %2")
                                  .arg(countText(run.passesBegun()), countText(run.passCount())));
        }
        progress.clear();
        images.commit();
        return kSuccess;
    } catch (const CliError& error) {
        return commandLine.report(error);
    }
}

} // namespace ombrel::cli
