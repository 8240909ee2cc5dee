/*
 * The main window owns the layout and its controls and redraws the ticket preview: requestRepaint
 * runs runPass, which draws the preview while a generation pass runs, then writes the pass's
 * results back into the layout, the fields, the command pane and the labels. passRunning_,
 * repaintsHeld_ and closing_ keep a pass from starting inside another, while repaints are held, or
 * while the window is taken down.
 */
#include "main_window.h"

#include "command_pane_text.h"
#include "copy_start_recorder.h"
#include "menu_bar.h"
#include "preview/preview_renderer.h"
#include "preview/qt_painter_surface.h"
#include "ticket_surface.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <exception>

namespace ombrel::editor {

MainWindow::MainWindow(Dialogs& dialogs, const EditorOptions& options, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), options_(options), writer_(widgets_, layout_)
{
    setObjectName("main");
    setWindowTitle("Ombrel viewer 005");
    // Close, minimise and full screen; no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowFullscreenButtonHint);
    // The layout starts with the printer address from the options.
    layout_.ip_address = options.printer_address.toStdString();

    setMenuBar(new MenuBar(this));
    surface_ = new TicketSurface(this);
    setCentralWidget(surface_);
    // The controls are made on the surface, so the surface must be created first.
    widgets_ = createEditorWidgets(surface_, options.printer_address);
    createPrinterSocket();
    bindControls();

    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // A native menu bar takes no room in the window; otherwise its height is added, so the surface
    // keeps its full height.
    const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
    resize(TicketSurface::kWidth, TicketSurface::kHeight + menuHeight);
}

MainWindow::~MainWindow()
{
    // Controls losing focus while they are taken down must not start a pass.
    closing_ = true;
}

const QImage& MainWindow::previewImage() const
{
    return surface_->preview();
}

void MainWindow::requestRepaint()
{
    widgets_.img->update(); // the hidden canvas: no visible effect
    // Any call during a pass, while repaints are held or while closing returns here, so a pass
    // never runs inside another.
    if (passRunning_ || repaintsHeld_ > 0 || closing_)
        return;
    runPass();
}

void MainWindow::runPass()
{
    passRunning_ = true;
    QImage& image = surface_->beginPreview();
    generator::PassResult result;
    std::vector<std::size_t> copyStarts;
    // The painter lives only inside the try block, so it has finished with the image before the
    // preview is shown.
    try {
        QPainter painter(&image);
        preview::QtPainterSurface drawing(painter);
        preview::PreviewRenderer renderer(drawing, layout_);
        CopyStartRecorder recorder(&renderer);
        result = generator::runGenerationPass(layout_, printerSocketState(), &recorder);
        copyStarts = recorder.copyStarts();
    } catch (const std::exception&) {
        // Out of memory on an enormous job: show nothing rather than end the program.
        result = generator::PassResult{};
        copyStarts.clear();
    }
    // After a failed pass the empty result is applied the same way, clearing what the last pass
    // showed.
    layout_.print_info = std::move(result.print_info);
    applyWriteBacks(result.write_backs);
    showCommandText(result.hcode, copyStarts);
    setAddressColour(result.ip_address_colour);
    showCopiesBound(result.copies_requested, result.copies_generated);
    // Cleared before the preview is shown and passFinished is emitted, so that their handlers may
    // ask for another pass.
    passRunning_ = false;
    surface_->showPreview();
    emit passFinished();
}

void MainWindow::applyWriteBacks(const std::vector<generator::WriteBack>& writeBacks)
{
    // Written with the controls' notifications blocked: a write-back never starts a pass.
    for (const generator::WriteBack& writeBack : writeBacks) {
        // at() checks the written-back index against the rows and the fields.
        model::FieldRow& row = layout_.rows.at(writeBack.index);
        QLineEdit* field = nullptr;
        if (writeBack.member == generator::WriteBack::Member::Msg) {
            row.msg = writeBack.value;
            field = widgets_.msg.at(writeBack.index);
        } else {
            row.height = writeBack.value;
            field = widgets_.height.at(writeBack.index);
        }
        const QSignalBlocker blocker(field);
        field->setText(QString::fromStdString(writeBack.value));
    }
}

void MainWindow::showCommandText(const std::string& hcode,
                                 const std::vector<std::size_t>& copyStarts)
{
    widgets_.hcode->setPlainText(commandPaneText(hcode, copyStarts));
}

void MainWindow::showCopiesBound(std::int64_t requested, std::int64_t generated)
{
    QLabel* note = widgets_.copies_bound;
    // Example: 12 copies asked for and 12 made hide the note and clear the copies field's tooltip;
    // fewer made show the bound on both.
    if (generated >= requested) {
        note->hide();
        widgets_.copies->setToolTip(QString());
        return;
    }
    note->setText(QStringLiteral("max %1").arg(generator::kMaxCopies));
    const QString why = QStringLiteral("A job holds at most %1 copies: this one prints %2, not %3.")
                            .arg(generator::kMaxCopies)
                            .arg(generated)
                            .arg(requested);
    note->setToolTip(why);
    widgets_.copies->setToolTip(why);
    note->show();
}

void MainWindow::setAddressColour(std::uint32_t rgb)
{
    QLineEdit* field = widgets_.ip_address;
    const QColor colour = QColor::fromRgb(static_cast<QRgb>(rgb));
    // An unchanged colour is left alone, so a pass does not set the same palette on the field
    // again.
    if (field->palette().color(QPalette::Text) == colour)
        return;
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, colour);
    field->setPalette(palette);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys that no control used: Return presses the default button "save", Escape the
    // cancel button "restore".
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A disabled button does nothing here, and the key is still taken.
        if (widgets_.save->isEnabled())
            widgets_.save->click();
        return;
    case Qt::Key_Escape:
        if (widgets_.restore->isEnabled())
            widgets_.restore->click();
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !closing_) {
        // A popup (a menu, a combo box list) takes focus only for a moment.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only objects with a registered handler react, and focus going to a popup is not a real
        // loss, so the handler is skipped then.
        auto handler = focusLossHandlers_.find(watched);
        if (reason != Qt::PopupFocusReason && handler != focusLossHandlers_.end())
            handler->second();
    }
    // The event always goes on to the watched object as well.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace ombrel::editor
