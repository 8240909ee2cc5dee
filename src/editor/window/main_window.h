#pragma once

#include "editor/common/dialogs.h"
#include "editor/common/edited_layout.h"
#include "editor/common/hold.h"
#include "editor/grid/editor_widgets.h"
#include "editor/grid/widget_layout_writer.h"
#include "editor/layout_files/layout_document.h"
#include "editor/layout_files/recent_files.h"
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

namespace ombrel::printer {
struct JobOutcome;
class PrinterLink;
class PrintQueueLister;
class PrintQueueRoute;
class PrintRoute;
class TextPageRoute;
struct PrintQueueListing;
struct PrintQueueReport;
struct PrintQueueSettings;
} // namespace ombrel::printer

namespace ombrel::editor {

class DataMergeDialog;
struct MergedRecord;
class GridBinding;
class NumberingAfterJobs;
class PrintedViewRoom;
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
    // true when the window may close now (close_during_job.cpp). A close handler that asks
    // questions of its own calls this one among them.
    bool mayCloseWhileJobGoesOut();

    // Opens a layout file as "restore" does, after asking about unsaved changes; false when
    // nothing was opened (file_menu_actions.cpp).
    bool openLayoutFile(const QString& path);
    // Which view of the preview area shows, and its zoom.
    PrintedViewChoice printedViewChoice() const;
    void choosePrintedView(const PrintedViewChoice& choice);

    // Says something in the status line that no action of the window said.
    void showNotice(const QString& message) { say(message); }

    // The layout's file, empty while it has none.
    const QString& layoutPath() const { return document_.path(); }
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

    // Printer link and print routes (printer_actions.cpp).
    void createPrintRoutes();
    void openPrinterConnection();
    QString addressProblemText() const;
    void reconnectPrinter();
    void printCurrentJob();
    bool settleUnfilledPlaceholders();
    // Hands a job made from `made_from` to the route, as PRINT does; its numbered rows
    // continue from there once tickets went out.
    void sendJob(printer::PrintRoute& route, const model::PrintJob& job,
                 const model::TicketLayout& made_from);
    void showJobProgress(qint64 bytes_sent, qint64 bytes_total);
    void showJobStalled(bool stalled);
    void printerConnectionFailed();
    printer::PrintRoute& chosenPrintRoute();
    // The address field's colour for the printer link as it is now.
    std::uint32_t printerAddressColour() const;

    // Print queues: "Send to print queue…" (print_queue_actions.cpp).
    void createPrintQueueRoute();
    void sendToPrintQueue();
    void sendToChosenQueue(const printer::PrintQueueListing& listing);
    void handToQueue(const printer::PrintQueueSettings& settings, const model::PrintJob& job,
                     const model::TicketLayout& made_from, qint64 tickets);
    void reportQueueSend(const printer::PrintQueueReport& report);
    void endQueueSend();

    // "Print with data…" (data_merge_actions.cpp).
    void createDataMerge();
    void openDataMerge();
    void showMergedRecord(const MergedRecord& record);
    void printMergedJob(const model::PrintJob& job);
    void sendMergedJobToQueue(const model::PrintJob& job, qint64 records);
    void stopMergedJob();
    void endDataMerge();

    // The printed view takes the preview area, or gives it back (main_window.cpp).
    void showPrintedTicket(bool shown);

    // Design on the ticket: the selected row, its operations, the snapping and the rulers
    // (design_actions.cpp).
    void createDesignTools();
    void chooseSnapDistance();
    // Shows whether each row's "get graphics" follows its kind, after a layout was written
    // while the handlers held still.
    void showGraphicButtonsByKind();

    // Closing while a job goes out (close_during_job.cpp).
    bool jobsGoingOut() const;
    QString closeQuestion() const;
    void stopJobsForQuitting();
    void closeWhenJobsHaveEnded(const printer::JobOutcome& outcome);

    // Layout files and graphic import (layout_file_actions.cpp).
    void saveLayout();
    void restoreLayout();
    void importGraphic(int row);
    // Restores the layout from the file; false when it could not be read.
    bool readLayoutFile(const QString& path);
    void makeRoomForPositions(const model::TicketLayout& layout);
    void restoreNumbering(const model::TicketLayout& restored);

    // Open Recent, dropped files and the File menu's layout items (file_menu_actions.cpp).
    void createFileActions();
    void fillRecentMenu(QMenu* menu);
    bool saveToLayoutFile();
    bool saveLayoutAs(const QString& default_name);
    bool writeLayoutTo(const QString& path);

    // Unsaved changes (unsaved_changes.cpp): the question before they would be lost, and
    // the title that shows them.
    bool settleUnsavedChanges(const QString& action);
    void markLayoutSaved(const QString& path);
    void updateTitle();

    // Undo and redo of the whole ticket (undo_binding.cpp).
    void bindHistory();
    void startHistory();
    void showLayoutStep(const model::TicketLayout& step);

    // Graphic rows (graphic_import_actions.cpp). True when the row took the file.
    void acceptGraphicDrops();
    bool importGraphicFile(int row, const QString& path);
    std::optional<std::string> convertGraphic(int row, const QString& path,
                                              const std::string& bytes, files::GraphicFormat format,
                                              const std::string& problem);
    void refuseGraphic(int row, const QString& path, const QString& reason);

    Dialogs& dialogs_;
    EditorOptions options_;
    // The layout being edited, its holds and requests, shared with the rooms.
    EditedLayout edited_;
    model::TicketLayout& layout_ = edited_.record();
    model::PrintJob print_job_;
    // Texts laid out for the preview, kept from pass to pass.
    preview::TextLayouts text_layouts_;
    // The job last handed to a route, and since when: for its progress in words.
    model::PrintJob sending_;
    QElapsedTimer sending_since_;
    // Bytes of that job that have reached the printer so far.
    qint64 bytes_reached_ = 0;
    // A stall of that job was said: its progress takes the status line back at once.
    bool stall_said_ = false;
    // What the network route last said of a job's end.
    QString last_network_outcome_;
    // The job being handed to a print queue: bytes handed over so far, and in all.
    qint64 queue_bytes_handed_ = 0;
    qint64 queue_bytes_total_ = 0;
    // The tickets of the job handed to a print queue; a queue takes a job whole.
    qint64 queue_tickets_ = 0;
    // A merged run waiting for the user to choose its print queue, or being handed to it.
    struct QueuedMerge
    {
        model::PrintJob job;
        model::TicketLayout made_from;
        qint64 records = 0;
    };
    std::optional<QueuedMerge> queue_merge_;
    // The user chose to wait for the jobs going out: the window closes when they have.
    bool close_when_jobs_end_ = false;
    // The user chose to stop the jobs and quit: what ends after that is not asked about.
    bool quitting_ = false;
    // Numbered rows and serials continue from the jobs that went out.
    NumberingAfterJobs* numbering_ = nullptr;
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
    DataMergeDialog* data_merge_ = nullptr;
    // The printed view showed before the merge's records took it.
    bool printed_before_merge_ = false;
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
    printer::PrinterLink* printer_ = nullptr;
    printer::TextPageRoute* page_route_ = nullptr;
    printer::PrintQueueLister* queue_lister_ = nullptr;
    printer::PrintQueueRoute* queue_route_ = nullptr;
    // The name of the layout file last saved or restored, without its folder; the title of
    // the jobs sent to a print queue.
    QString layout_file_name_;
    LayoutDocument document_;
    TicketUndo* undo_ = nullptr;
    // The controls' bindings to the layout and the editing handlers.
    GridBinding* grid_ = nullptr;
    RecentFiles recent_files_;

    Hold& restoring_ = edited_.restoring;
    Hold& filling_texts_ = edited_.filling_texts;
    Hold& passes_held_ = edited_.passes_held;
    Hold& closing_ = edited_.closing;
};

} // namespace ombrel::editor
