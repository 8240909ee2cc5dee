#pragma once

#include "editor/data_merge/data_merge_check_task.h"
#include "editor/data_merge/data_merge_source.h"
#include "merge/merge_run.h"
#include "model/print_job.h"
#include "model/ticket_layout.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace ombrel::editor {

class DatabaseSourceDialog;
class Dialogs;
class EditedLayout;

// "Print with data…": the CSV file whose records fill the layout's "${NAME}" texts, how it
// is written (separator, encoding, a first line of column names), the layout's placeholders
// beside the file's columns, the records one by one, what the merged tickets print wrong,
// and the run printed whole or in part. The file is read and checked by the core, as
// "ombrel-cli --data" reads and checks it; the dialog only asks and shows. The window
// shows the records and sends the run's job through its print route.
//
// The file is checked on a thread of its own (see DataMergeCheckTask), its progress on the
// progress bar and Stop stopping it, so that no file can freeze the window. It is opened
// when it is chosen and again for Print (a pipe read into a private copy then); a change of
// the layout or of the choices checks the file as opened, and a check still going on when
// another is asked for is stopped for it.
class DataMergeDialog : public QDialog
{
    Q_OBJECT

public:
    // The merge prints the layout being edited: the dialog follows its passes itself.
    DataMergeDialog(Dialogs& dialogs, const EditedLayout& edited, QWidget* parent = nullptr);
    ~DataMergeDialog() override;

    // Shows the dialog for the layout as it stands: shown anew, the file is opened again, as
    // it may have changed meanwhile. Asks for a file when none is chosen yet.
    void present();
    // Asks for the CSV file through the file dialog; false when none was picked.
    bool chooseFile();
    // Asks for a database and a query through DatabaseSourceDialog; returns at once.
    void chooseDatabase();
    bool hasFile() const { return !path_.isEmpty(); }
    // A check of the file is going on, or one waits for the layout's edits to settle.
    bool checking() const;

    // The window's print route on the run's job: its progress, what the status line says
    // of it, and its end.
    bool sending() const { return sending_; }
    void showProgress(qint64 bytes_sent, qint64 bytes_total);
    void showSaid(const QString& message);
    void endSending();

    const DataMergeCheck& lastCheck() const { return check_; }
    // The run as the last check made its job: the data as opened, the layout and the
    // choices. A job made again from them prints the same records (with other serials).
    std::shared_ptr<const DataMergeSource> checkedSource() const { return source_; }
    const model::TicketLayout& checkedLayout() const { return layout_; }
    merge::MergeOptions runOptions() const { return options(); }
    // The part of the screen the dialog leaves in sight when it is first shown (the printed
    // ticket); none: where the window system puts it.
    void keepClearOf(std::function<QRect()> area) { keep_clear_ = std::move(area); }

signals:
    // A check of the file ended, and what it found is shown.
    void checkFinished();
    // A record to show in the printed view: its tickets and what they print wrong.
    void recordShown(const ombrel::editor::MergedRecord& record);
    // The run's job, checked and made, to go out through the window's print route.
    void printRequested(const ombrel::model::PrintJob& job, qint64 records);
    // The run's job, checked and made, to go to a print queue the window lets the user choose.
    void queueRequested(const ombrel::model::PrintJob& job, qint64 records);
    // The user stops the run's job going out.
    void stopRequested();

private:
    void buildControls();
    // A pass of the window has ended: the file is checked with the layout once its edits
    // have settled, not on every keystroke.
    void layoutEdited();
    void takeEditedLayout();
    void takeFile(const QString& path);
    // The records are the rows of `query` on the database `url` names
    // (data_merge_database_choice.cpp).
    void takeQuery(const QString& url, const QString& query);
    QPushButton* makeDatabaseButton();
    // The separator, the encoding and the first line are a CSV file's: a query has none.
    void showCsvChoices(bool shown);
    csv::CsvDialect dialect() const;
    // The choices as the merge run takes them. "Records" that cannot be read selects every
    // record for the checks and the records shown; `why` then says what is wrong with it.
    merge::MergeOptions options(QString* why = nullptr) const;
    // What the dialog does with a check once it has ended.
    enum class Then
    {
        Show,
        Print,
        Queue,
    };
    // Checks the file anew, opening it again when `reopen`.
    void recheck(bool reopen = false);
    void startCheck(bool reopen, Then then);
    void followCheck();
    void showCheck(DataMergeOutcome outcome);
    void stop();
    // False when the quantity column chosen is no longer among the file's columns.
    bool showColumns();
    void showFindings();
    void showRecord();
    void stepTo(std::int64_t number);
    void print();
    void sendToQueue();
    // Checks the whole file again, then sends the run's job as `then` says.
    void checkThenSend(Then then);
    // The run's job once the whole file is known to merge; none when it was refused.
    std::optional<MergedJob> checkedJob(const std::optional<MergedJob>& job);
    void beginSending(const MergedJob& merged, bool stoppable);
    void refuse(const QString& message);
    void say(const QString& message);
    void placeOnScreen();
    // A byte-order mark at the start of the file says its encoding, whatever was chosen
    // for the file before: the choice goes back to the one that reads the mark.
    void followByteOrderMark(const QString& path);

    Dialogs& dialogs_;
    const EditedLayout& edited_;
    // The layout the last check was made with.
    model::TicketLayout layout_;
    QTimer* settle_ = nullptr;
    QString path_;  // the file chosen, or empty
    QString query_; // with a database's URL in path_: the query whose rows are the records
    std::shared_ptr<const DataMergeSource> source_; // as the last check opened it
    DataMergeCheck check_;
    std::unique_ptr<DataMergeCheckTask> task_;
    Then then_ = Then::Show;
    bool reopen_ = false; // the check going on opens the file anew
    QTimer* follow_ = nullptr;
    bool sending_ = false;
    bool send_stoppable_ = false;

    QLineEdit* file_ = nullptr;
    DatabaseSourceDialog* database_ = nullptr;
    QComboBox* delimiter_ = nullptr;
    QComboBox* encoding_ = nullptr;
    QCheckBox* header_ = nullptr;
    QComboBox* quantity_ = nullptr;
    QTableWidget* columns_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* previous_ = nullptr;
    QSpinBox* record_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
    QLabel* record_of_ = nullptr;
    QListWidget* findings_ = nullptr;
    QLineEdit* records_ = nullptr;
    QCheckBox* allow_commands_ = nullptr;
    QProgressBar* progress_ = nullptr;
    // What the checks found, and what became of the last print (or why it was refused).
    QLabel* summary_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* queue_ = nullptr;
    QPushButton* stop_ = nullptr;
    std::function<QRect()> keep_clear_;
    bool placed_ = false;
};

} // namespace ombrel::editor
