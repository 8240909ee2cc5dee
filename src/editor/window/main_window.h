#pragma once

#include "editor/common/dialogs.h"
#include "editor/common/edited_layout.h"
#include "editor/common/hold.h"
#include "editor/grid/editor_widgets.h"
#include "editor/grid/widget_layout_writer.h"
#include "editor/window/editor_options.h"
#include "editor/window/window_action_row.h"
#include "files/graphic_data.h"
#include "generator/generation_pass.h"
#include "model/print_job.h"
#include "model/row_operations.h"
#include "model/ticket_layout.h"
#include "preview/text_layouts.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace ombrel::editor {

class DataMergeRoom;
class GraphicImportRoom;
class LayoutFilesRoom;
class GridBinding;
class NumberingAfterJobs;
class NumberingRoom;
class PrintedViewRoom;
class PrintingRoom;
class RowCommands;
class RowSelection;
class TicketUndo;
struct PrintedViewChoice;
class TicketSurface;

// The ticket editor window "main". Its controls hold the ticket layout; a copy of their
// values is kept in a TicketLayout record (EditedLayout), updated by each control's change
// notification before that notification's handler runs (GridBinding), so that the generation
// pass reads the record. Every edit ends in a repaint request, which runs one generation pass
// at once: the pass fills the command text pane, gives a scalable font without a height the
// height "1", and draws the preview beneath the controls; the repaint then colours the
// address field by the printer link's state. Numbered rows move on only when a job has gone
// out (NumberingAfterJobs). The window makes its rooms, wires them, and keeps the pass loop
// and the action table.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(Dialogs& dialogs, const EditorOptions& options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's opening step: menu bar, printer connection, keyboard order, start-up
    // slider limits and the demonstration ticket.
    void runOpeningStep();

    // Invalidates the hidden canvas and regenerates the command text and the preview at
    // once. Does nothing while a pass is running or a handler holds repaints back.
    void requestRepaint();

    const model::TicketLayout& layout() const { return layout_; }
    // The print job of the last pass, which PRINT sends.
    const model::PrintJob& printJob() const { return print_job_; }
    // True while a restore writes the layout into the controls.
    bool isRestoring() const { return restoring_.held(); }
    const QImage& previewImage() const;

    // Asks, when a job still goes out, whether to wait for it, stop it and quit, or stay;
    // true when the window may close now. A close handler that asks questions of its own
    // calls this one among them.
    bool mayCloseWhileJobGoesOut();

    // Opens a layout file as "restore" does, after asking about unsaved changes; false when
    // nothing was opened.
    bool openLayoutFile(const QString& path);
    // Which view of the preview area shows, and its zoom.
    PrintedViewChoice printedViewChoice() const;
    void choosePrintedView(const PrintedViewChoice& choice);

    // Says something in the status line that no action of the window said.
    void showNotice(const QString& message) { say(message); }

    // The layout's file, empty while it has none.
    const QString& layoutPath() const;
    bool hasUnsavedChanges() const;

signals:
    // A generation pass has finished and its results are in the window.
    void passFinished();
    // The status line says something new.
    void statusChanged(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The menus and what their items do (window_actions.cpp).
    static std::span<const WindowActionRow> actionTable();
    template <model::RowOperation operation> static void runOnSelectedRow(MainWindow&, bool);
    void connectWindowActions();

    // Generation pass (main_window.cpp).
    void runPass();
    // The window's pass over `layout`; with `draw`, it draws the design's preview into the
    // surface's next image as it goes. Notes where each copy's command text begins.
    generator::PassResult passOver(const model::TicketLayout& layout, bool restoring, bool draw,
                                   std::vector<std::size_t>& copy_starts);
    // Draws the design's preview of the last pass, which was not drawn while the printed view
    // hid it.
    void drawHiddenPreview();
    // Shows the layout as it stands in the printed view after an edit that makes no pass.
    void refreshPrintedView();
    void applyWriteBacks(const std::vector<generator::WriteBack>& write_backs);
    void showCommandText(const generator::PassResult& result, std::vector<std::size_t> copy_starts);
    void showCopiesBound(std::int64_t requested, std::int64_t generated);
    void setAddressColour(std::uint32_t rgb);
    // Puts a message on the status line.
    void say(const QString& message);

    // Opening step and "clear fields" (opening_step.cpp).
    void applyStartupLimits();
    // "clear fields": after asking about unsaved changes, every text empty.
    void clearFields();
    void clearFieldTexts();

    // The printed view takes the preview area, or gives it back (main_window.cpp).
    void showPrintedTicket(bool shown);

    // Design on the ticket: the selected row, its operations, the snapping and the rulers
    // (design_actions.cpp).
    void createDesignTools();
    void chooseSnapDistance();

    // Undo and redo of the whole ticket (undo_binding.cpp).
    void bindHistory();
    void startHistory();
    void showLayoutStep(const model::TicketLayout& step);

    Dialogs& dialogs_;
    EditorOptions options_;
    // The layout being edited, its holds and requests, shared with the rooms.
    EditedLayout edited_;
    model::TicketLayout& layout_ = edited_.record();
    model::PrintJob print_job_;
    // Texts laid out for the preview, kept from pass to pass.
    preview::TextLayouts text_layouts_;
    // Numbered rows and serials continue from the jobs that went out.
    NumberingAfterJobs* numbering_ = nullptr;
    // "Numbering…" and the shared serial counter.
    NumberingRoom* numbering_room_ = nullptr;
    TicketSurface* surface_ = nullptr;
    EditorWidgets widgets_;
    // The printed view and the grid's marks; while the printed view shows, passes leave
    // the design's preview undrawn.
    PrintedViewRoom* printed_ = nullptr;
    // The last pass's design preview, not drawn yet: the layout it was made of, and whether
    // a restore was writing it then.
    struct UndrawnPreview
    {
        model::TicketLayout layout;
        bool restoring = false;
    };
    std::optional<UndrawnPreview> undrawn_preview_;
    // Menu items the window changes (window_actions.cpp).
    QAction* open_recent_item_ = nullptr;
    QAction* send_to_queue_item_ = nullptr;
    QAction* printed_ticket_item_ = nullptr;
    QAction* snap_item_ = nullptr;
    QAction* ruler_millimetres_item_ = nullptr;
    // The row worked on, and what can be done to it.
    RowSelection* selection_ = nullptr;
    RowCommands* row_commands_ = nullptr;
    WidgetLayoutWriter writer_;
    TicketUndo* undo_ = nullptr;
    // The controls' bindings to the layout and the editing handlers.
    GridBinding* grid_ = nullptr;
    // "get graphics" and pictures dropped on graphic rows.
    GraphicImportRoom* graphics_ = nullptr;
    // The layout's file, the recent files and the unsaved changes.
    LayoutFilesRoom* files_ = nullptr;
    // The printer link, the print queues and the jobs going out.
    PrintingRoom* printing_ = nullptr;
    // "Print with data…".
    DataMergeRoom* merge_ = nullptr;

    Hold& restoring_ = edited_.restoring;
    Hold& filling_texts_ = edited_.filling_texts;
    Hold& passes_held_ = edited_.passes_held;
    Hold& closing_ = edited_.closing;
};

} // namespace ombrel::editor
