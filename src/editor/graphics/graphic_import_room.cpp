/*
 * Brings a picture file into a graphic row, from the file dialog or from a drop. The file is read
 * whole within a size bound. If the row's font names a graphic format and the bytes break it, the
 * file goes through a conversion: it is read off the window thread, offered in the dialog, then
 * converted off the thread as well. The result is imported by the row's font, the row's text
 * becomes the file's path, and its graphic data and sizes are stored as one undo step. Each
 * refusal or cancel leaves the row unchanged and says why.
 */
#include "editor/graphics/graphic_import_room.h"

#include "editor/common/background_work.h"
#include "editor/common/dialogs.h"
#include "editor/common/edited_layout.h"
#include "editor/common/whole_file.h"
#include "editor/graphics/graphic_conversion.h"
#include "editor/graphics/graphic_drop_target.h"
#include "editor/grid/editor_widgets.h"
#include "editor/grid/widget_layout_writer.h"
#include "editor/history/ticket_undo.h"

#include "files/file_size_bounds.h"
#include "files/graphic_import.h"
#include "files/printable_graphic.h"
#include "model/slider_limits.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace ombrel::editor {

namespace {

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

GraphicImportRoom::GraphicImportRoom(EditedLayout& edited, EditorWidgets& widgets,
                                     WidgetLayoutWriter& controls, TicketUndo& undo,
                                     Dialogs& dialogs, QWidget* window)
    : QObject(window), edited_(edited), controls_(controls), undo_(undo), dialogs_(dialogs),
      window_(window)
{
    // One drop target for each row, watching both its text field and its button; the targets
    // belong to this object. The row test reads the layout at drop time.
    for (int i = 0; i < model::kFieldRowCount; ++i) {
        auto* target = new GraphicDropTarget(
            i, [this](int row) { return edited_.layout().rows.at(row).get_file; },
            [this](int row, const QString& path) { importGraphicFile(row, path); }, this);
        target->watch(widgets.msg[i]);
        target->watch(widgets.get_file[i]);
    }
}

void GraphicImportRoom::chooseGraphic(int row)
{
    const std::optional<QString> path = dialogs_.openGraphicFileName(window_);
    if (!path)
        return;
    importGraphicFile(row, *path);
}

bool GraphicImportRoom::importGraphicFile(int row, const QString& path)
{
    // A file larger than the picture bound or unreadable is refused here, before anything parses
    // it.
    WholeFile file = readWholeFile(path, files::kMaxGraphicFileSize);
    if (!file.read()) {
        refuseGraphic(row, path, file.failure);
        return false;
    }
    model::TicketLayout& layout = edited_.record();
    const std::string& font = layout.rows.at(row).font;
    const std::optional<files::GraphicFormat> format = files::graphicFormatOf(font);
    std::string bytes = std::move(file.bytes);
    // A font with no graphic format takes the bytes as they are, with no check and no conversion.
    if (format) {
        const std::string problem = files::printableGraphicProblem(*format, bytes);
        if (!problem.empty()) {
            std::optional<std::string> made = convertGraphic(row, path, bytes, *format, problem);
            // A refused or cancelled conversion has already told the user why.
            if (!made)
                return false;
            bytes = std::move(*made);
        }
    }
    // The import comes before the undo step is named, so nothing is recorded before it.
    const files::GraphicImport import = files::importGraphic(font, bytes);

    // The two writes of the row's text raise its handler like a user's edit; their repaint
    // requests give way to the one below, made when the row is complete.
    undo_.history().nameNextStep(QStringLiteral("Import graphic"));
    {
        // The held passes run once, when the scope ends after both writes.
        const Hold::Scope batch = edited_.passes_held.scope();
        controls_.setText(model::layoutMember("msg"), row, "");
        controls_.setText(model::layoutMember("msg"), row, nativePath(path).toStdString());
    }
    layout.graphics.at(row) = import.data;
    // The ticket's graphic size changes only when the import can tell the picture's size.
    if (import.size) {
        layout.gwidth = import.size->width;
        layout.gheight = import.size->height;
    }
    edited_.requestRepaint();
    return true;
}

std::optional<std::string> GraphicImportRoom::convertGraphic(int row, const QString& path,
                                                             const std::string& bytes,
                                                             files::GraphicFormat format,
                                                             const std::string& problem)
{
    const model::TicketLayout& layout = edited_.layout();
    // The ticket's dot density and its size in dots set the proposed size and the largest side;
    // e.g. a ticket 400 dots wide makes a 1000-pixel-wide picture proposed at most 400 dots wide.
    const int density = model::dotDensity(layout.dpi);
    // The picture is read and converted off the window thread; the work holds the
    // conversion, which outlives this call when the user cancels.
    const auto conversion = std::make_shared<GraphicConversion>(
        QByteArray::fromStdString(bytes), QFileInfo(path).fileName(), density,
        QSize(static_cast<int>(model::widthInDots(layout)),
              static_cast<int>(model::lengthInDots(layout))));
    // Cancelling at any step says so on the status line, with no error dialog, and leaves the row
    // unchanged.
    const auto cancelled = [&] {
        edited_.say(QStringLiteral("Row %1 is unchanged: the conversion of \"%2\" was cancelled.")
                        .arg(row + 1)
                        .arg(nativePath(path)));
        return std::nullopt;
    };
    std::string failure;
    // The lambda captures the shared conversion by value, so it stays alive while the work runs
    // even if this call has already returned.
    if (!runInBackground(
            window_, QStringLiteral("Reading \"%1\"…").arg(QFileInfo(path).fileName()),
            [conversion](WorkProgress& progress) { conversion->offer(progress); }, &failure))
        return cancelled();
    const std::optional<ConversionOffer> offer =
        failure.empty() ? conversion->offer() : std::nullopt;
    if (!offer) {
        refuseGraphic(row, path,
                      fromStd(problem) + "; " +
                          (failure.empty() ? conversion->reason() : fromStd(failure)));
        return std::nullopt;
    }
    // Only a BMP row converts: any other graphic format is refused, with the steps that make it
    // take the picture.
    if (format != files::GraphicFormat::Bmp) {
        refuseGraphic(row, path,
                      fromStd(problem) +
                          QStringLiteral(". The picture can be converted into a 1-bit BMP: "
                                         "choose BMP in the row's font, then pick it again"));
        return std::nullopt;
    }
    const std::optional<ConversionChoice> choice = dialogs_.chooseConversion(window_, *offer);
    if (!choice)
        return cancelled();
    const auto made = std::make_shared<std::string>();
    const auto reason = std::make_shared<QString>();
    // The result and its reason go through shared strings that the work fills, for the same reason
    // the conversion is shared.
    if (!runInBackground(
            window_, QStringLiteral("Converting \"%1\"…").arg(QFileInfo(path).fileName()),
            [conversion, choice = *choice, made, reason](WorkProgress& progress) {
                *made = conversion->convert(choice, progress);
                *reason = conversion->reason();
            },
            &failure))
        return cancelled();
    std::string bmp = std::move(*made);
    if (bmp.empty()) {
        // An empty BMP is a refusal: the work's failure, if any, comes before the conversion's
        // reason.
        refuseGraphic(row, path, failure.empty() ? *reason : fromStd(failure));
        return std::nullopt;
    }
    const QString how = choice->method == ConversionChoice::Method::Dither
                            ? QStringLiteral("dithered")
                            : QStringLiteral("threshold %1").arg(choice->threshold);
    edited_.say(
        QStringLiteral("Row %1: \"%2\" (%3, %4 by %5 pixels) was converted into a 1-bit BMP "
                       "of %6 by %7 dots at %8 dots per inch, %9: %10 bytes.")
            .arg(row + 1)
            .arg(nativePath(path), offer->format.toUpper())
            .arg(offer->picture_size.width())
            .arg(offer->picture_size.height())
            .arg(choice->size.width())
            .arg(choice->size.height())
            .arg(density)
            .arg(how)
            .arg(bmp.size()));
    return bmp;
}

void GraphicImportRoom::refuseGraphic(int row, const QString& path, const QString& reason)
{
    // The same text goes to the status line and to the error dialog, e.g. "Row 3 is unchanged: the
    // file "C:\a.png" is refused: <reason>."
    const QString message = QStringLiteral("Row %1 is unchanged: the file \"%2\" is refused: %3.")
                                .arg(row + 1)
                                .arg(nativePath(path), reason);
    edited_.say(message);
    dialogs_.showError(window_, QStringLiteral("Graphic not taken"), message);
}

} // namespace ombrel::editor
