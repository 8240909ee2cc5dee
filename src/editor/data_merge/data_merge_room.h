#pragma once

#include "model/print_job.h"

#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace ombrel::editor {

class DataMergeDialog;
class Dialogs;
class EditedLayout;
class PrintedViewRoom;
class PrintingRoom;
struct MergedRecord;

// "Print with data…": the window's side of a data merge. The dialog reads and checks the
// data through the core; the room shows its records in the printed view and hands the run's
// tickets to printing as one job, through the route PRINT uses or a print queue, with the
// dialog's progress bar and Stop beside what the status line says of it.
class DataMergeRoom : public QObject
{
    Q_OBJECT

public:
    // `printed_item` is the View menu's printed ticket item, which the merge's records check
    // while the dialog shows.
    DataMergeRoom(EditedLayout& edited, PrintingRoom& printing, PrintedViewRoom& printed,
                  QAction* printed_item, Dialogs& dialogs, QWidget* window);

    // File > "Print with data…": shows the dialog, made at its first use.
    void open();
    // True while the dialog shows, and with it the merge's records in the printed view.
    bool showing() const;
    // The status line said `message`: a run going out says it in the dialog too.
    void showSaid(const QString& message);

private:
    void showMergedRecord(const MergedRecord& record);
    void printMergedJob(const model::PrintJob& job);
    void sendMergedJobToQueue(const model::PrintJob& job, qint64 records);
    void endDataMerge();
    // Calls `show` with the dialog while a run of it is going out.
    template <typename Show> void whileSending(Show show);

    EditedLayout& edited_;
    PrintingRoom& printing_;
    PrintedViewRoom& printed_;
    QAction* printed_item_;
    Dialogs& dialogs_;
    QWidget* window_;
    DataMergeDialog* dialog_ = nullptr;
    // The printed view showed before the merge's records took it.
    bool printed_before_merge_ = false;
};

} // namespace ombrel::editor
