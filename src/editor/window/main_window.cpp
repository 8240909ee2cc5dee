#include "editor/window/main_window.h"

#include "editor/command_pane/command_pane.h"
#include "editor/data_merge/data_merge_room.h"
#include "editor/graphics/graphic_import_room.h"
#include "editor/grid/control_tips.h"
#include "editor/grid/grid_binding.h"
#include "editor/grid/position_limits.h"
#include "editor/history/ticket_undo.h"
#include "editor/layout_files/layout_files_room.h"
#include "editor/numbering/numbering_room.h"
#include "editor/printed_view/printed_view_room.h"
#include "editor/printing/numbering_after_jobs.h"
#include "editor/printing/printing_room.h"
#include "editor/window/copy_start_recorder.h"
#include "editor/window/gated_pass.h"
#include "editor/window/help_menu.h"
#include "editor/window/menu_bar.h"
#include "editor/window/scrolling_content.h"
#include "editor/window/ticket_surface.h"
#include "generator/series_continuation.h"
#include "preview/copy_folding_surface.h"
#include "preview/preview_renderer.h"
#include "preview/qt_painter_surface.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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
    layout_.ip_address = options.printer_address.toStdString();
    connect(&edited_, &EditedLayout::repaintRequested, this, &MainWindow::requestRepaint);
    connect(&edited_, &EditedLayout::sayRequested, this, &MainWindow::say);

    setMenuBar(new MenuBar(actionTable(), this));
    connectWindowActions();
    installCommandPaneAccessibility();
    surface_ = new TicketSurface;
    setCentralWidget(scrollingContent(surface_, TicketSurface::kWidth, TicketSurface::kHeight));
    // A larger window shows more of a large ticket's preview.
    connect(surface_, &TicketSurface::previewSizeChanged, this, &MainWindow::requestRepaint);
    widgets_ = createEditorWidgets(surface_, options.printer_address);
    grid_ = new GridBinding(edited_, widgets_, this);
    connect(grid_, &GridBinding::clearFieldsRequested, this, &MainWindow::clearFields);
    printed_ = new PrintedViewRoom(surface_, widgets_, this);
    connect(&edited_, &EditedLayout::editedWithoutPass, this, &MainWindow::refreshPrintedView);
    undo_ = new TicketUndo(
        edited_, [this](const model::TicketLayout& step) { showLayoutStep(step); }, this);
    numbering_ = new NumberingAfterJobs(edited_, writer_, undo_->history(), this);
    numbering_room_ = new NumberingRoom(edited_, undo_->history(), options.kept_settings, this);
    printing_ = new PrintingRoom(
        edited_, widgets_, *numbering_, *numbering_room_, dialogs_, options_, print_job_,
        [this] { return files_ ? files_->fileName() : QString(); }, this);
    connect(grid_, &GridBinding::printRequested, printing_, &PrintingRoom::printCurrentJob);
    connect(grid_, &GridBinding::connectRequested, printing_, &PrintingRoom::reconnectPrinter);
    connect(printing_, &PrintingRoom::addressColourChanged, this, &MainWindow::setAddressColour);
    connect(printing_, &PrintingRoom::closeWanted, this, &QWidget::close);
    connect(printing_, &PrintingRoom::queueSendAvailable, send_to_queue_item_,
            &QAction::setEnabled);
    // Where a new window starts: the design's preview, the ticket fitted. The program then
    // gives it the view the user left it with (KeptSession).
    choosePrintedView({});
    graphics_ = new GraphicImportRoom(edited_, widgets_, writer_, *undo_, dialogs_, this);
    connect(grid_, &GridBinding::graphicRequested, graphics_, &GraphicImportRoom::chooseGraphic);
    files_ = new LayoutFilesRoom(edited_, widgets_, writer_, *undo_, dialogs_, this);
    connect(grid_, &GridBinding::saveRequested, files_, &LayoutFilesRoom::save);
    connect(grid_, &GridBinding::restoreRequested, files_, &LayoutFilesRoom::restore);
    connect(files_, &LayoutFilesRoom::titleChanged, this, &QWidget::setWindowTitle);
    new ControlTips(widgets_, this);
    menuBar()->addMenu(
        new HelpMenu([this](const QString& title,
                            const QString& text) { dialogs_.showMessage(this, title, text); },
                     this));
    setAcceptDrops(true);
    if (QMenu* recent = open_recent_item_->menu())
        files_->fillRecentFilesMenu(recent);
    merge_ =
        new DataMergeRoom(edited_, *printing_, *printed_, printed_ticket_item_, dialogs_, this);
    connect(printing_, &PrintingRoom::dataMergeWanted, merge_, &DataMergeRoom::open);
    connect(this, &MainWindow::statusChanged, merge_, &DataMergeRoom::showSaid);
    bindHistory();
    createDesignTools();

    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
    resize(TicketSurface::kWidth, TicketSurface::kHeight + menuHeight);
}

MainWindow::~MainWindow()
{
    // Controls lose focus and the printer link may report its end while they are taken
    // down: no handler may run then, so they go while the window still holds them back.
    const Hold::Scope closing = closing_.scope();
    delete takeCentralWidget();
    delete printing_;
}

bool MainWindow::openLayoutFile(const QString& path)
{
    return files_->openLayoutFile(path);
}

const QString& MainWindow::layoutPath() const
{
    return files_->path();
}

bool MainWindow::mayCloseWhileJobGoesOut()
{
    return printing_->mayCloseWhileJobGoesOut();
}

bool MainWindow::hasUnsavedChanges() const
{
    return files_->hasUnsavedChanges();
}

// Closing asks first about unsaved changes, then about a job still going out. When the
// window closes by itself once a job it waited for has gone out, or the user closes it again
// while it waits, the changes were asked about already.
void MainWindow::closeEvent(QCloseEvent* event)
{
    const bool changesSettled = printing_->waitingToClose();
    if ((!changesSettled && !files_->settleUnsavedChanges(QStringLiteral("closing"))) ||
        !printing_->mayCloseWhileJobGoesOut()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!LayoutFilesRoom::layoutFileIn(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString path = LayoutFilesRoom::layoutFileIn(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    files_->openLayoutFile(path);
}

const QImage& MainWindow::previewImage() const
{
    // Seen from outside, the preview is always the last pass's, whichever view shows.
    if (undrawn_preview_)
        const_cast<MainWindow*>(this)->drawHiddenPreview();
    return surface_->preview();
}

PrintedViewChoice MainWindow::printedViewChoice() const
{
    return printed_->choice();
}

void MainWindow::choosePrintedView(const PrintedViewChoice& choice)
{
    printed_->setZoom(choice.zoom);
    printed_->setSnap(choice.snap, choice.snap_dots);
    printed_->setRulerMillimetres(choice.ruler_millimetres);
    snap_item_->setChecked(choice.snap);
    ruler_millimetres_item_->setChecked(choice.ruler_millimetres);
    printed_ticket_item_->setChecked(choice.printed);
}

void MainWindow::showPrintedTicket(bool shown)
{
    // The design's preview is drawn only while it shows: hidden, it would cost a keystroke
    // the drawing of every copy until they stop changing pixels.
    if (!shown)
        drawHiddenPreview();
    printed_->setShown(shown);
}

void MainWindow::requestRepaint()
{
    widgets_.hidden_canvas->update(); // no visible effect
    if (passes_held_.held() || closing_.held())
        return;
    runPass();
}

namespace {

// The design's preview while the printed view hides it: draws nothing, so the copies that
// repeat the one before are left out at once.
class UndrawnPreviewSink : public generator::PassSink
{
public:
    void drawField(const generator::FieldDrawing&) override {}
    void drawOutline() override {}
    bool leaveOutRepeats(std::int64_t) override { return true; }
};

} // namespace

generator::PassResult MainWindow::passOver(const model::TicketLayout& layout, bool restoring,
                                           bool draw, std::vector<std::size_t>& copy_starts)
{
    // Copies that repeat the one before come back as a count: the pane shows their text
    // from the last copy, and the job sends their bytes as it goes.
    const generator::PassOptions options{.fold_command_text_repeats = true};
    if (!draw) {
        UndrawnPreviewSink undrawn;
        CopyStartRecorder recorder(&undrawn);
        generator::PassResult result = runGatedPass(layout, &recorder, restoring, options);
        copy_starts = recorder.copyStarts();
        return result;
    }
    QImage& image = surface_->beginPreview();
    QPainter painter(&image);
    preview::QtPainterSurface drawing(painter, &text_layouts_);
    // Copies that repeat one another stop changing pixels after a few: those are left out,
    // so that thousands of copies draw as fast as a few.
    preview::CopyFoldingSurface folding(drawing);
    preview::PreviewRenderer renderer(folding, layout);
    CopyStartRecorder recorder(&renderer);
    generator::PassResult result = runGatedPass(layout, &recorder, restoring, options);
    copy_starts = recorder.copyStarts();
    return result;
}

void MainWindow::runPass()
{
    // The layout this pass makes its job of, before the pass writes anything back.
    model::TicketLayout passed = layout_;
    const bool draw = !printed_->shown();
    {
        const Hold::Scope running = passes_held_.scope();
        generator::PassResult result;
        std::vector<std::size_t> copy_starts;
        try {
            result = passOver(layout_, restoring_.held(), draw, copy_starts);
        } catch (const std::exception&) {
            // Out of memory on an enormous job: show nothing rather than end the program.
            result = generator::PassResult{};
            copy_starts.clear();
        }
        print_job_ = std::move(result.print_info);
        applyWriteBacks(generator::repaintWriteBacks(result.write_backs));
        showCommandText(result, std::move(copy_starts));
        // The window's constructor makes printing once the rooms it needs are there.
        if (printing_)
            setAddressColour(printing_->printerAddressColour());
        showCopiesBound(result.copies_requested, result.copies_generated);
        // A restore's passes see a half-written layout: its last pass shows the findings.
        if (!restoring_.held())
            printed_->showPass(passed, print_job_);
        if (draw)
            undrawn_preview_.reset();
        else
            undrawn_preview_ = UndrawnPreview{std::move(passed), restoring_.held()};
    }
    if (draw)
        surface_->showPreview();
    edited_.finishPass();
    emit passFinished();
}

void MainWindow::refreshPrintedView()
{
    // The copies make no pass, so the command text keeps its timing; the printed view shows
    // the tickets as they would print now (its copy selector among them).
    if (!printed_->shown() || restoring_.held() || passes_held_.held() || closing_.held())
        return;
    // While the merge shows its records there, the merge makes them anew itself.
    if (merge_ && merge_->showing())
        return;
    std::vector<std::size_t> copy_starts;
    try {
        const generator::PassResult result = passOver(layout_, false, false, copy_starts);
        printed_->showPass(layout_, result.print_info);
    } catch (const std::exception&) {
        // Out of memory on an enormous job: the view keeps the last pass's tickets.
    }
}

void MainWindow::drawHiddenPreview()
{
    if (!undrawn_preview_)
        return;
    const UndrawnPreview undrawn = std::move(*undrawn_preview_);
    undrawn_preview_.reset();
    std::vector<std::size_t> copy_starts;
    try {
        passOver(undrawn.layout, undrawn.restoring, true, copy_starts);
    } catch (const std::exception&) {
        // Out of memory on an enormous job: the preview shows as far as it was drawn.
    }
    surface_->showPreview();
}

void MainWindow::applyWriteBacks(const std::vector<generator::WriteBack>& write_backs)
{
    // Written with the controls' notifications blocked: a write-back never starts a pass.
    for (const generator::WriteBack& writeBack : write_backs) {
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

void MainWindow::showCommandText(const generator::PassResult& result,
                                 std::vector<std::size_t> copy_starts)
{
    const std::size_t copy = result.hcode.size() - result.hcode_last_copy;
    const auto repeats = static_cast<std::size_t>(result.hcode_repeats);
    copy_starts.reserve(copy_starts.size() + repeats);
    for (std::size_t n = 0; n < repeats; ++n)
        copy_starts.push_back(result.hcode.size() + n * copy);
    widgets_.command_pane->showCommandText(result.hcode, result.hcode_last_copy, repeats,
                                           std::move(copy_starts));
}

void MainWindow::showCopiesBound(std::int64_t requested, std::int64_t generated)
{
    QLabel* note = widgets_.copies_bound;
    if (generated >= requested) {
        note->hide();
        widgets_.copies->setToolTip(QString());
        return;
    }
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
    if (field->palette().color(QPalette::Text) == colour)
        return;
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, colour);
    field->setPalette(palette);
}

void MainWindow::say(const QString& message)
{
    showStatus(widgets_.status, message);
    emit statusChanged(message);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys that no control used: Return presses the default button "save", Escape the
    // cancel button "restore".
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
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

} // namespace ombrel::editor
