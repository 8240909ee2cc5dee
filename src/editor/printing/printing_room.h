#pragma once

#include "editor/numbering/numbering_room.h"
#include "editor/window/editor_options.h"
#include "model/print_job.h"
#include "model/ticket_layout.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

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

class Dialogs;
class EditedLayout;
class NumberingAfterJobs;
struct EditorWidgets;

// Printing: the printer link and the page route PRINT chooses between, "connect IP" and
// "PRINT", "Send to print queue…", the runs of "Print with data…" once they are made, and
// closing while a job still goes out. It owns the routes and what it knows of the job going
// out, and says on the status line what became of every job: whole, going out, stalled, or
// cut and how far it got. Numbered rows and serials move on by the tickets that went out.
class PrintingRoom : public QObject
{
    Q_OBJECT

public:
    // `pass_job` is the job of the window's last pass, which PRINT sends after a fresh pass;
    // `layout_file_name` names the queue's jobs. Questions are asked over `window`.
    // With a shared counter set, `numbering_room` numbers each job before it goes out.
    PrintingRoom(EditedLayout& edited, EditorWidgets& widgets, NumberingAfterJobs& numbering,
                 NumberingRoom& numbering_room, Dialogs& dialogs, const EditorOptions& options,
                 const model::PrintJob& pass_job, std::function<QString()> layout_file_name,
                 QWidget* window);
    ~PrintingRoom() override;

    // Stops whatever the link had open.
    void closePrinterConnection();
    // Connects to the address field's printer; a malformed address is said in words.
    void openPrinterConnection();
    // "connect IP": a job still going out is stopped on purpose first; the printer gets
    // nothing more of it and the status line says how far it got.
    void reconnectPrinter();
    // "PRINT": the job of a fresh pass, on the route the USB box chooses.
    void printCurrentJob();
    // File > "Send to print queue…".
    void sendToPrintQueue();

    // A merged run's job, made from `made_from`, goes out as PRINT's does, numbered from the
    // shared counter through `remake` when one is set; false when nothing went out (the route
    // is still busy with the last job, or no block of numbers could be had: said on the
    // status line).
    bool printMergedRun(const model::PrintJob& job, const model::TicketLayout& made_from,
                        const NumberingRoom::JobMaker& remake);
    // A merged run goes to a queue the user chooses; false when a queue send is still
    // going on (said on the status line).
    bool sendMergedRunToQueue(const model::PrintJob& job, const model::TicketLayout& made_from,
                              qint64 records);
    // Stops a merged run going out to the printer, as "connect IP" does.
    void stopMergedRun();

    // The address field's colour for the printer link as it is now.
    std::uint32_t printerAddressColour() const;

    // Asks, when a job still goes out, whether to wait for it, stop it and quit, or stay;
    // true when the window may close now.
    bool mayCloseWhileJobGoesOut();
    // The user chose to wait for the jobs going out: the window closes when they have, and
    // its unsaved changes were asked about already.
    bool waitingToClose() const { return close_when_jobs_end_; }

signals:
    // The address field's colour, as the link gives it on opening a connection.
    void addressColourChanged(std::uint32_t rgb);
    // PRINT's question about unfilled placeholders was answered "Print with data…".
    void dataMergeWanted();
    // The jobs the window waited for have gone out whole: it may close.
    void closeWanted();
    // A send to a print queue began (false) or ended (true): one at a time.
    void queueSendAvailable(bool available);
    // The printer or the page route reports a job's progress, or its end (after the status
    // line said it).
    void routeProgress(qint64 bytes_sent, qint64 bytes_total);
    void routeFinished(const printer::JobOutcome& outcome);
    // A merged run handed to a print queue: its progress, what is said of it, its end.
    void queuedRunProgress(qint64 bytes_handed, qint64 bytes_total);
    void queuedRunSaid(const QString& message);
    void queuedRunEnded();

private:
    void createPrintRoutes();
    void createPrintQueueRoute();
    QString addressProblemText() const;
    bool settleUnfilledPlaceholders();
    // Hands a job made from `made_from` to the route, as PRINT does; its numbered rows
    // continue from there once tickets went out.
    void sendJob(printer::PrintRoute& route, const model::PrintJob& job,
                 const model::TicketLayout& made_from, bool serial_from_counter);
    void showJobProgress(qint64 bytes_sent, qint64 bytes_total);
    void showJobStalled(bool stalled);
    void printerConnectionFailed();
    printer::PrintRoute& chosenPrintRoute();

    // Print queues (print_queue_sending.cpp).
    bool saidCounterNumbersNeedPrint(const model::TicketLayout& layout);
    void sendToChosenQueue(const printer::PrintQueueListing& listing);
    void handToQueue(const printer::PrintQueueSettings& settings, const model::PrintJob& job,
                     const model::TicketLayout& made_from, qint64 tickets);
    void reportQueueSend(const printer::PrintQueueReport& report);
    void endQueueSend();

    // Closing while a job goes out (closing_during_job.cpp).
    bool jobsGoingOut() const;
    QString closeQuestion() const;
    void stopJobsForQuitting();
    void closeWhenJobsHaveEnded(const printer::JobOutcome& outcome);

    EditedLayout& edited_;
    EditorWidgets& widgets_;
    NumberingAfterJobs& numbering_;
    NumberingRoom& numbering_room_;
    Dialogs& dialogs_;
    EditorOptions options_;
    const model::PrintJob& pass_job_;
    std::function<QString()> layout_file_name_;
    QWidget* window_;

    printer::PrinterLink* printer_ = nullptr;
    printer::TextPageRoute* page_route_ = nullptr;
    printer::PrintQueueLister* queue_lister_ = nullptr;
    printer::PrintQueueRoute* queue_route_ = nullptr;
    // The job last handed to a route, and since when: for its progress in words.
    model::PrintJob sending_;
    QElapsedTimer sending_since_;
    // Bytes of that job that have reached the printer so far.
    qint64 bytes_reached_ = 0;
    // A stall of that job was said: its progress takes the status line back at once.
    bool stall_said_ = false;
    // What the network route last said of a job's end.
    QString last_network_outcome_;
    // A send to a print queue is going on, from the listing to the report.
    bool queue_send_busy_ = false;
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
};

} // namespace ombrel::editor
