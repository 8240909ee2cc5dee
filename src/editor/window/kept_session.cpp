/*
 * Moves the editor's state between the kept settings and the main window. At start it picks the
 * printer address and restores the view and geometry; at the end it writes them back and syncs. An
 * address given on the command line wins at start. It is written back only when the field no
 * longer holds it, so a one-run address does not replace the kept one.
 */
#include "editor/window/kept_session.h"

#include "editor/printed_view/printed_ticket_view.h"
#include "editor/window/editor_settings.h"
#include "editor/window/main_window.h"

#include <QScreen>
#include <QWidget>

namespace ombrel::editor {

KeptSession::KeptSession(EditorSettings& settings, std::optional<QString> commandLineAddress)
    : settings_(settings), command_line_address_(std::move(commandLineAddress))
{}

QString KeptSession::startAddress(const QString& firstStart) const
{
    if (command_line_address_)
        return *command_line_address_;
    // An empty field stands for the address the window started with; an empty kept one
    // stands for the first start's.
    const QString kept = settings_.printerAddress().value_or(QString());
    // No kept value and an empty kept value both end here as empty, so either gives firstStart.
    return kept.isEmpty() ? firstStart : kept;
}

void KeptSession::restoreWindow(MainWindow& window) const
{
    if (const std::optional<EditorSettings::PrintedView> view = settings_.printedView())
        window.choosePrintedView(
            {view->shown, view->zoom, view->snap, view->snap_dots, view->ruler_millimetres});
    // Only a kept geometry that restoreGeometry accepts skips the screen fit; a missing or
    // rejected one falls through.
    if (const std::optional<QByteArray> geometry = settings_.windowGeometry();
        geometry && window.restoreGeometry(*geometry))
        return;
    // The content scrolls in a smaller window, so a small screen shows the whole window.
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    // The decoration's size: a frame of 1010x730 around a 1000x700 client gives 10x30, which the
    // available area loses before fitting.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    const QSize room = screen->availableGeometry().size() - frame;
    // A screen smaller than the decoration leaves a negative size, which is not valid, and the
    // window keeps its size.
    if (!room.isValid())
        return;
    window.resize(window.size().boundedTo(room));
}

void KeptSession::sayWhenNothingCanBeKept(MainWindow& window) const
{
    const QString problem = settings_.writeProblem();
    if (problem.isEmpty())
        return;
    window.showNotice(QStringLiteral("Settings will not be kept: %1. The printer address, the "
                                     "window's place and the recent files of this run are "
                                     "lost when it ends.")
                          .arg(problem));
}

QString KeptSession::keep(const MainWindow& window, const QString& address)
{
    settings_.setWindowGeometry(window.saveGeometry());
    const PrintedViewChoice view = window.printedViewChoice();
    settings_.setPrintedView(
        {view.printed, view.zoom, view.snap, view.snap_dots, view.ruler_millimetres});
    if (!command_line_address_ || address != *command_line_address_)
        settings_.setPrinterAddress(address);
    return settings_.sync();
}

} // namespace ombrel::editor
