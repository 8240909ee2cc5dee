/*
 * Builds and drives the data-merge dialog. The user picks a CSV file or a database query, sets how
 * the data is written and which records print, and each change starts a check on a
 * DataMergeCheckTask that a 50 ms timer polls. When the task ends, showCheck stores the opened
 * source and the check, refills the quantity choices, the placeholder table and the findings, sets
 * the record stepper's range and shows the current record to the window through recordShown. Print
 * and Queue take the same path with a job made; only a check with no stops and a nonempty job is
 * handed on, and the window then reports the send through showProgress, showSaid and endSending.
 * layout_, path_, query_ and source_ are the state all of these steps share.
 */
#include "editor/data_merge/data_merge_dialog.h"

#include "editor/common/dialogs.h"
#include "editor/common/edited_layout.h"
#include "editor/common/whole_file.h"
#include "editor/data_merge/merge_dialog_place.h"
#include "generator/generation_pass.h"
#include "merge/record_selection.h"
#include "printer/network_outcome_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

namespace ombrel::editor {

namespace {

using printer::countText;

// The separator choices, in the order shown: found from the first line, or given.
// How long the window's typing pauses before an edited layout is checked against the file.
constexpr int kSettleMs = 300;

// Indexed by delimiter_'s current index, so its order must match the four captions added in
// buildControls; the nullopt at index 0 leaves the separator to be found from the first line.
constexpr std::optional<char> kDelimiters[] = {std::nullopt, ',', ';', '\t'};
// Indexed by encoding_'s current index, in the order of its five captions; Unstated at index 0 is
// the choice followByteOrderMark goes back to when the file starts with a mark.
constexpr csv::Encoding kEncodings[] = {csv::Encoding::Unstated, csv::Encoding::Utf8,
                                        csv::Encoding::Latin1, csv::Encoding::Windows1252,
                                        csv::Encoding::Utf16};

// Auto-default is off, so the button never becomes the dialog's default button that pressing Enter
// clicks.
QPushButton* button(const char* name, const QString& caption, const QString& tip)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

// The singular is used only for exactly 1: plural(1, "record", "records") gives countText(1)
// followed by "record", while 0 and 2 take "records".
QString plural(std::int64_t count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(countText(count),
                                       QString::fromLatin1(count == 1 ? one : many));
}

} // namespace

// layout_ starts as the edited layout, so the checks compare later passes against it.
DataMergeDialog::DataMergeDialog(Dialogs& dialogs, const EditedLayout& edited, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), edited_(edited), layout_(edited.layout())
{
    setObjectName(QStringLiteral("DataMergeDialog"));
    setWindowTitle(QStringLiteral("Print with data"));
    setModal(false);
    buildControls();
    // Polls task_ from the window's thread for its progress and its end; startCheck starts it and
    // followCheck stops it once the task is finished or gone.
    follow_ = new QTimer(this);
    follow_->setInterval(50);
    connect(follow_, &QTimer::timeout, this, &DataMergeDialog::followCheck);
    // Typing in the window makes a pass a keystroke; a check reads every record of the file
    // (100,000 records take about 0.3 s, data_merge_check_bench), so it waits until the
    // typing pauses.
    settle_ = new QTimer(this);
    // Single-shot, and layoutEdited restarts it on each pass, so a run of passes pushes the check
    // back until kSettleMs (300 ms) go by without one.
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    // The layout is taken first, so the check runs with the settled layout, and recheck keeps the
    // source already opened rather than reading the data anew.
    connect(settle_, &QTimer::timeout, this, [this] {
        takeEditedLayout();
        recheck();
    });
    connect(&edited, &EditedLayout::passFinished, this, &DataMergeDialog::layoutEdited);
    // The copies make no pass, but change the run's totals.
    connect(&edited, &EditedLayout::editedWithoutPass, this, &DataMergeDialog::layoutEdited);
    // path_ is still empty here, so this only shows the empty state: no columns, no records and
    // the prompt to choose a file.
    recheck();
}

DataMergeDialog::~DataMergeDialog() = default;

// Every choice is connected to recheck only at the end, so filling the boxes and ticking the
// header box while they are built starts no check.
void DataMergeDialog::buildControls()
{
    file_ = new QLineEdit;
    file_->setObjectName(QStringLiteral("dataFile"));
    // Read-only: its text changes only together with path_, in takeFile and takeQuery.
    file_->setReadOnly(true);
    file_->setPlaceholderText(QStringLiteral("no file chosen"));
    QPushButton* choose = button("dataChoose", QStringLiteral("Choose\u2026"),
                                 QStringLiteral("Chooses the CSV file whose records fill the "
                                                "layout's ${NAME} texts."));
    connect(choose, &QPushButton::clicked, this, &DataMergeDialog::chooseFile);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(choose);
    fileRow->addWidget(makeDatabaseButton());

    delimiter_ = new QComboBox;
    delimiter_->setObjectName(QStringLiteral("dataDelimiter"));
    delimiter_->addItems({QStringLiteral("found from the first line"), QStringLiteral("comma"),
                          QStringLiteral("semicolon"), QStringLiteral("tab")});
    delimiter_->setToolTip(QStringLiteral("The character between fields. Found: the one of "
                                          "comma, semicolon and tab the first line holds most "
                                          "often outside quotes (a comma when it holds none)."));
    encoding_ = new QComboBox;
    encoding_->setObjectName(QStringLiteral("dataEncoding"));
    encoding_->addItems({QStringLiteral("UTF-8, or UTF-16 by its byte-order mark"),
                         QStringLiteral("UTF-8"), QStringLiteral("Latin-1"),
                         QStringLiteral("Windows-1252"), QStringLiteral("UTF-16")});
    encoding_->setToolTip(QStringLiteral("How the file's text is written. A file without a "
                                         "byte-order mark is read as UTF-8 unless chosen here."));
    header_ = new QCheckBox(QStringLiteral("The first line names the columns"));
    header_->setObjectName(QStringLiteral("dataHeader"));
    header_->setChecked(true);
    header_->setToolTip(QStringLiteral("Off: the first line is a record, and the columns are "
                                       "named 1, 2, ... (${1}, ${2})."));
    // Filled by showColumns after each check: index 0 is the layout's copies field, then one item
    // per column of the data.
    quantity_ = new QComboBox;
    quantity_->setObjectName(QStringLiteral("dataQuantity"));
    quantity_->setToolTip(QStringLiteral("How many tickets each record prints: the window's "
                                         "copies, or the number in a column of the record (0 to "
                                         "50,000)."));

    // Rows are rebuilt by showColumns after every check and cannot be edited.
    columns_ = new QTableWidget(0, 2);
    columns_->setObjectName(QStringLiteral("dataColumns"));
    columns_->setHorizontalHeaderLabels(
        {QStringLiteral("In the layout"), QStringLiteral("In the file")});
    columns_->horizontalHeader()->setStretchLastSection(true);
    columns_->verticalHeader()->hide();
    columns_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    columns_->setMinimumHeight(110);

    first_ =
        button("dataFirst", QStringLiteral("first"), QStringLiteral("Shows the first record."));
    previous_ = button("dataPrevious", QStringLiteral("previous"),
                       QStringLiteral("Shows the record before."));
    record_ = new QSpinBox;
    record_->setObjectName(QStringLiteral("dataRecord"));
    // Its range is set by showCheck, from 1 to the number of records that print, or 0 to 0 when
    // none do.
    record_->setToolTip(QStringLiteral("The record shown in the printed view, counted among "
                                       "those that print."));
    next_ = button("dataNext", QStringLiteral("next"), QStringLiteral("Shows the next record."));
    last_ = button("dataLast", QStringLiteral("last"), QStringLiteral("Shows the last record."));
    record_of_ = new QLabel;
    record_of_->setObjectName(QStringLiteral("dataRecordOf"));
    // stepTo clamps to the spin box's range, so previous at 1 or next at the last record leaves
    // the value as it is and shows nothing new.
    connect(first_, &QPushButton::clicked, this, [this] { stepTo(1); });
    connect(previous_, &QPushButton::clicked, this, [this] { stepTo(record_->value() - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { stepTo(record_->value() + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { stepTo(record_->maximum()); });
    // Every change of value shows the record; takeFile, takeQuery and showCheck block this signal
    // when they set the value themselves.
    connect(record_, &QSpinBox::valueChanged, this, &DataMergeDialog::showRecord);
    auto* stepRow = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, record_, next_, last_})
        stepRow->addWidget(w);
    stepRow->addWidget(record_of_, 1);

    findings_ = new QListWidget;
    findings_->setObjectName(QStringLiteral("dataFindings"));
    findings_->setToolTip(QStringLiteral("What keeps the run from printing, then what the "
                                         "merged tickets print wrong, FILE:LINE: row N: ..."));

    records_ = new QLineEdit;
    records_->setObjectName(QStringLiteral("dataRecords"));
    records_->setPlaceholderText(QStringLiteral("all, or as 2-10,15"));
    records_->setToolTip(QStringLiteral("The records to print, counted from 1 in the file's "
                                        "order, as \"2-10,15\"; empty prints all. Counters count "
                                        "the tickets printed."));
    allow_commands_ = new QCheckBox(QStringLiteral("Values may carry printer commands"));
    allow_commands_->setObjectName(QStringLiteral("dataAllowCommands"));
    auto* risk = new QLabel(QStringLiteral(
        "A value with \"<\" or \">\", or one that ends a code's data, changes what the job "
        "does, and is refused. Ticked, every value goes into the texts as it stands and the "
        "data decides what the printer does: tick it only for data you wrote yourself, never "
        "for an export of names or orders from outside."));
    risk->setObjectName(QStringLiteral("dataAllowCommandsRisk"));
    risk->setWordWrap(true);
    // The same warning text serves as the label below the box and as the box's tooltip.
    allow_commands_->setToolTip(risk->text());

    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("dataProgress"));
    // A scale of 1000 fits any byte counts into int: followCheck and showProgress both set read *
    // 1000 / total.
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("dataSummary"));
    summary_->setWordWrap(true);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("dataStatus"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    print_ = button("dataPrint", QStringLiteral("Print"),
                    QStringLiteral("Checks the whole file again, then sends the tickets of the "
                                   "records chosen as one job, the way PRINT sends."));
    queue_ = button("dataSendToQueue", QStringLiteral("Send to print queue\u2026"),
                    QStringLiteral("Checks the whole file again, then lets you choose a print "
                                   "queue and sends it the tickets of the records chosen as one "
                                   "job, titled with the layout and the record count."));
    stop_ = button("dataStop", QStringLiteral("Stop"),
                   QStringLiteral("Stops the job going out, as connect IP does; the window says "
                                  "how far it got."));
    // Enabled only while a check runs or a stoppable send goes out, as startCheck, followCheck,
    // beginSending and endSending set it.
    stop_->setEnabled(false);
    QPushButton* close = button("dataClose", QStringLiteral("Close"),
                                QStringLiteral("Closes the dialog; the printed view shows the "
                                               "layout again."));
    connect(print_, &QPushButton::clicked, this, &DataMergeDialog::print);
    connect(queue_, &QPushButton::clicked, this, &DataMergeDialog::sendToQueue);
    connect(stop_, &QPushButton::clicked, this, &DataMergeDialog::stop);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print_);
    buttons->addWidget(queue_);
    buttons->addWidget(stop_);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("CSV file:"), fileRow);
    form->addRow(QStringLiteral("Separator:"), delimiter_);
    form->addRow(QStringLiteral("Encoding:"), encoding_);
    form->addRow(QString(), header_);
    form->addRow(QStringLiteral("Tickets per record:"), quantity_);
    form->addRow(QStringLiteral("Placeholders and columns:"), columns_);
    form->addRow(QStringLiteral("Record:"), stepRow);
    form->addRow(QStringLiteral("Checks:"), findings_);
    form->addRow(QStringLiteral("Records:"), records_);
    form->addRow(QString(), allow_commands_);
    // The warning is a row of its own under the box, word-wrapped, so it is read before the box is
    // ticked.
    form->addRow(QString(), risk);
    // The choices scroll, so that the dialog fits a small screen beside the printed ticket
    // with its progress and buttons in sight.
    auto* choices = new QWidget;
    choices->setLayout(form);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("dataChoices"));
    scroll->setWidget(choices);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(90);
    auto* all = new QVBoxLayout(this);
    all->addWidget(scroll, 1);
    all->addWidget(summary_);
    all->addWidget(progress_);
    all->addWidget(status_);
    all->addLayout(buttons);
    // A first size only; placeOnScreen may resize and move the window the first time it is shown.
    resize(620, 720);

    // showColumns blocks quantity_'s signals while it refills the box, so the refill starts no
    // check through this connection.
    for (QComboBox* box : {delimiter_, encoding_, quantity_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { recheck(); });
    connect(header_, &QCheckBox::toggled, this, [this] { recheck(); });
    connect(allow_commands_, &QCheckBox::toggled, this, [this] { recheck(); });
    // editingFinished rather than textChanged: the records are read again only when typing in the
    // field ends, on Enter or when focus leaves it.
    connect(records_, &QLineEdit::editingFinished, this, [this] { recheck(); });
}

// A hidden dialog reopens the data, since it may have changed while the window was closed; a
// visible one rechecks only when the edited layout differs from the one checked, and then with the
// source it has.
void DataMergeDialog::present()
{
    if (!isVisible()) {
        takeEditedLayout();
        recheck(true);
    } else if (edited_.layout() != layout_) {
        takeEditedLayout();
        recheck();
    }
    placeOnScreen();
    show();
    raise();
    activateWindow();
    // The file dialog opens only once the window is shown and raised, so it appears in front of
    // it.
    if (!hasFile())
        chooseFile();
}

bool DataMergeDialog::checking() const
{
    // A pending settle timer counts as checking: the check it will start has not begun, but the
    // findings shown are already out of date.
    return task_ != nullptr || settle_->isActive();
}

void DataMergeDialog::layoutEdited()
{
    // A pass that leaves the layout as it was (showing a record makes one) changes nothing
    // that was checked.
    if (!isVisible() || edited_.layout() == layout_)
        return;
    // A pass that changes the layout while a check runs still waits here; the new check then
    // replaces the running one in startCheck.
    settle_->start();
}

void DataMergeDialog::takeEditedLayout()
{
    // Stopped because the layout is taken now; a timeout still pending would otherwise start a
    // second check with the same layout.
    settle_->stop();
    layout_ = edited_.layout();
}

bool DataMergeDialog::chooseFile()
{
    // An empty path is treated as a cancelled dialog: nothing changes and false is returned, which
    // checkThenSend uses to give up.
    const std::optional<QString> path = dialogs_.openDataFileName(this);
    if (!path || path->isEmpty())
        return false;
    takeFile(*path);
    return true;
}

void DataMergeDialog::placeOnScreen()
{
    // Placed once per dialog, and only when keepClearOf gave an area; later presents leave the
    // window where the user put it.
    if (placed_ || !keep_clear_)
        return;
    const QScreen* on = parentWidget() ? parentWidget()->screen() : screen();
    if (on == nullptr)
        return;
    placed_ = true;
    // The frame's own size comes on top of the content's; an estimate before it is shown.
    const QSize frame(16, 40);
    // mergeDialogPlace gets the free screen area, the area to keep clear, and the wanted and
    // smallest sizes with the frame added; the frame is taken off again for resize, which sizes
    // the content.
    const QRect place = mergeDialogPlace(on->availableGeometry(), keep_clear_(), size() + frame,
                                         minimumSizeHint() + frame);
    resize(place.size() - frame);
    move(place.topLeft());
}

void DataMergeDialog::followByteOrderMark(const QString& path)
{
    // Only a regular file is looked into here: a pipe or a device could block the window,
    // and is read beside it by the check.
    std::error_code error;
    if (!std::filesystem::is_regular_file(
            std::filesystem::path(QFile::encodeName(path).toStdString()), error))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return; // the check says why it cannot be read
    // Three bytes cover both marks: EF BB BF for UTF-8, and FF FE or FE FF for UTF-16 in either
    // byte order.
    const QByteArray start = file.read(3);
    const bool utf8 = start.startsWith("\xEF\xBB\xBF");
    const bool utf16 = start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF");
    if (!utf8 && !utf16)
        return;
    // The first choice reads UTF-8 and UTF-16 by their marks.
    const QSignalBlocker blocker(encoding_);
    // Signals are blocked so this change starts no check of its own; takeFile starts the single
    // check that follows.
    encoding_->setCurrentIndex(0);
}

void DataMergeDialog::takeFile(const QString& path)
{
    // The encoding is set from the mark before the check below reads the file; any other choice
    // stays as it was.
    followByteOrderMark(path);
    file_->setText(path);
    path_ = path;
    // Clearing the query makes the check read path_ as a file, and the CSV choices turn back on
    // for it.
    query_.clear();
    showCsvChoices(true);
    // The old source is dropped, so the recheck must open the new file and the stepper shows
    // nothing until it ends.
    source_.reset();
    {
        const QSignalBlocker blocker(record_);
        // Back to the first record without showing it, since no source is there yet to read it
        // from.
        record_->setValue(1);
    }
    recheck(true);
}

csv::CsvDialect DataMergeDialog::dialect() const
{
    csv::CsvDialect dialect;
    // max(0, ...) maps the -1 index of an empty box to the first entry, so the tables are never
    // read out of range.
    dialect.delimiter = kDelimiters[std::max(0, delimiter_->currentIndex())];
    dialect.encoding = kEncodings[std::max(0, encoding_->currentIndex())];
    dialect.header = header_->isChecked();
    return dialect;
}

merge::MergeOptions DataMergeDialog::options(QString* why) const
{
    merge::MergeOptions options;
    const std::int64_t copies = generator::requestedCopies(layout_.copies);
    // The copies come from the layout's copies field, capped at generator::kMaxCopies, and apply
    // when no quantity column is chosen.
    options.copies.copies = std::min(copies, generator::kMaxCopies);
    // Only an entry past index 0 names a column; index 0 is the copies field.
    if (quantity_->currentIndex() > 0)
        options.copies.quantity_column = quantity_->currentText().toStdString();
    options.allow_commands = allow_commands_->isChecked();
    const QString records = records_->text().trimmed();
    if (records.isEmpty())
        return options;
    const std::optional<merge::RecordSelection> selection =
        merge::RecordSelection::parse(records.toStdString());
    // A selection that does not parse leaves options.records as it was made and fills why when
    // asked. Example: "2-10,15" is taken, while "ten" gives the message quoting "ten".
    if (selection)
        options.records = *selection;
    else if (why)
        *why = QStringLiteral("\"Records\" takes record numbers and ranges from 1, as "
                              "\"2-10,15\", not \"%1\"")
                   .arg(records);
    return options;
}

void DataMergeDialog::recheck(bool reopen)
{
    // Then::Show: the check only shows what it finds and makes no job.
    startCheck(reopen, Then::Show);
}

void DataMergeDialog::startCheck(bool reopen, Then then)
{
    if (task_) {
        // The check going on is stopped for this one, which keeps what it was for.
        reopen = reopen || reopen_;
        if (then == Then::Show)
            then = then_;
        task_.reset();
    }
    // With no data chosen nothing is read: an empty outcome is shown at once, which empties the
    // columns, the findings and the stepper.
    if (path_.isEmpty()) {
        follow_->stop();
        showCheck({});
        return;
    }
    then_ = then;
    // A reopen is forced when no source is kept, as after takeFile or takeQuery dropped it;
    // otherwise the kept source is handed to the task to read again.
    reopen_ = reopen || !source_;
    DataMergeRequest request;
    request.path = path_;
    request.query = query_;
    request.dialect = dialect();
    if (!reopen_)
        request.kept = source_;
    request.layout = layout_;
    request.options = options();
    // Only Print and Queue ask the task to make the job as well.
    request.make_job = then != Then::Show;
    task_ = std::make_unique<DataMergeCheckTask>(std::move(request));
    stop_->setEnabled(true);
    summary_->setText(QStringLiteral("Checking the data\u2026"));
    // followCheck takes over from here; the outcome reaches showCheck only through it.
    follow_->start();
}

void DataMergeDialog::followCheck()
{
    if (!task_) {
        follow_->stop();
        return;
    }
    const std::uint64_t read = task_->bytesRead();
    const std::uint64_t total = task_->bytesTotal();
    if (!task_->finished()) {
        // While the data is being copied from a pipe only the bytes so far are known, so no total
        // is shown.
        if (task_->copying())
            summary_->setText(QStringLiteral("Reading the data from the pipe: %1 so far\u2026")
                                  .arg(dataSizeText(read)));
        else
            summary_->setText(QStringLiteral("Checking the data: %1 of %2\u2026")
                                  .arg(dataSizeText(read), dataSizeText(total)));
        // While a job is going out the bar shows the send, so the check leaves it alone. Example:
        // 250 of 1000 bytes read sets 250, a quarter of the bar; a total of 0 sets 0.
        if (!sending_)
            progress_->setValue(
                total > 0 ? static_cast<int>(std::min<std::uint64_t>(read * 1000 / total, 1000))
                          : 0);
        return;
    }
    follow_->stop();
    // The outcome is taken and the task freed before showCheck runs, so checking() is already
    // false when checkFinished is emitted.
    DataMergeOutcome outcome = task_->take();
    task_.reset();
    // Stop stays enabled only for a stoppable send still going out.
    stop_->setEnabled(sending_ && send_stoppable_);
    if (!sending_ && !outcome.stopped)
        progress_->setValue(1000);
    if (outcome.stopped)
        outcome.check.stops.prepend(
            QStringLiteral("%1: the check was stopped at %2 of %3; nothing prints before the "
                           "whole file is checked")
                .arg(shownPath(path_), dataSizeText(read), dataSizeText(total)));
    showCheck(std::move(outcome));
}

void DataMergeDialog::stop()
{
    // Stop acts on the send when one is going out, else on the running check; with neither it does
    // nothing.
    if (sending_)
        emit stopRequested();
    else if (task_)
        task_->stop();
}

void DataMergeDialog::showCheck(DataMergeOutcome outcome)
{
    // then_ goes back to Show here, so only this outcome can carry a Print or Queue.
    const Then then = std::exchange(then_, Then::Show);
    // A stopped check that opened no source keeps the previous one, so the record shown stays
    // readable; any other outcome replaces it, even with none.
    if (outcome.source || !outcome.stopped)
        source_ = outcome.source;
    check_ = std::move(outcome.check);
    QString why;
    options(&why);
    // An unreadable Records field goes first among the stops, so the summary says the run is not
    // printable.
    if (!why.isEmpty())
        check_.stops.prepend(why);
    // A quantity column the file no longer has: the copies field again, checked anew.
    if (!showColumns()) {
        // The source is kept and the pending Print or Queue carried on; showColumns has already
        // set quantity_ back to index 0, so the new check uses the copies field.
        startCheck(false, then);
        return;
    }
    showFindings();
    {
        const QSignalBlocker blocker(record_);
        // Blocked because showRecord runs just after; the maximum is capped at int's largest value
        // to fit the spin box.
        record_->setRange(check_.steps > 0 ? 1 : 0,
                          static_cast<int>(std::min<std::int64_t>(
                              check_.steps, std::numeric_limits<int>::max())));
    }
    showRecord();

    if (path_.isEmpty())
        summary_->setText(
            QStringLiteral("Choose the CSV file whose records fill the layout's ${NAME} texts."));
    else if (!check_.stops.isEmpty())
        summary_->setText(
            check_.values_change_job
                ? QStringLiteral("Not printable as it stands: the checks list what is wrong. A "
                                 "value that would change the job may go through only when "
                                 "values may carry printer commands.")
                : QStringLiteral("Not printable as it stands: the checks list what is wrong."));
    else
        summary_->setText(QStringLiteral("%1 make %2.")
                              .arg(plural(check_.records, "record", "records"),
                                   plural(check_.tickets, "ticket", "tickets")));
    // Emitted before any job is sent, once the check is on screen.
    emit checkFinished();

    if (then == Then::Show)
        return;
    // Only a check that ends in an accepted job sends it; a refusal has already shown its error.
    if (const std::optional<MergedJob> merged = checkedJob(outcome.job)) {
        // A queue takes a job whole or not at all: it is cancelled in the queue, not here.
        beginSending(*merged, then == Then::Print);
        if (then == Then::Print)
            emit printRequested(merged->job, merged->records);
        else
            emit queueRequested(merged->job, merged->records);
    }
}

bool DataMergeDialog::showColumns()
{
    bool kept_found = true;
    const std::vector<std::string> placeholders = layoutPlaceholders(layout_);
    const std::vector<std::string>& columns = check_.columns;
    {
        const QSignalBlocker blocker(quantity_);
        // The column chosen is kept by name and looked up again among the new columns. Example:
        // with "qty" chosen and the data now holding only "name", findText gives -1, the box falls
        // back to index 0 and false is returned.
        const QString kept = quantity_->currentIndex() > 0 ? quantity_->currentText() : QString();
        quantity_->clear();
        quantity_->addItem(QStringLiteral("the copies field (%1 each)")
                               .arg(generator::requestedCopies(layout_.copies)));
        for (const std::string& column : columns)
            quantity_->addItem(QString::fromStdString(column));
        const int index = kept.isEmpty() ? 0 : quantity_->findText(kept, Qt::MatchExactly);
        kept_found = index >= 0;
        quantity_->setCurrentIndex(std::max(0, index));
    }

    // Rebuilt from nothing after each check: placeholders first, then the columns no placeholder
    // uses.
    columns_->setRowCount(0);
    const auto addRow = [this](const QString& layoutSide, const QString& fileSide, bool missing) {
        const int row = columns_->rowCount();
        columns_->insertRow(row);
        auto* left = new QTableWidgetItem(layoutSide);
        auto* right = new QTableWidgetItem(fileSide);
        if (missing) {
            right->setForeground(Qt::red);
            left->setForeground(Qt::red);
        }
        columns_->setItem(row, 0, left);
        columns_->setItem(row, 1, right);
    };
    for (const std::string& name : placeholders) {
        // Matched by exact name, as the column appears in the check's list.
        const bool found = std::find(columns.begin(), columns.end(), name) != columns.end();
        const QString placeholder = QStringLiteral("${%1}").arg(QString::fromStdString(name));
        if (found)
            addRow(placeholder, QString::fromStdString(name), false);
        else
            addRow(placeholder, QStringLiteral("no such column"), !path_.isEmpty());
    }
    // Columns no placeholder uses are listed as not used, never in red.
    for (const std::string& column : columns) {
        if (std::find(placeholders.begin(), placeholders.end(), column) == placeholders.end())
            addRow(QStringLiteral("not used"), QString::fromStdString(column), false);
    }
    return kept_found;
}

void DataMergeDialog::showFindings()
{
    // Stops first, then findings, each followed by the count of those the check did not list.
    findings_->clear();
    findings_->addItems(check_.stops);
    if (check_.more_stops > 0)
        findings_->addItem(QStringLiteral("... and %1 more errors in %2")
                               .arg(check_.more_stops)
                               .arg(shownPath(path_)));
    findings_->addItems(check_.findings);
    if (check_.more_findings > 0)
        findings_->addItem(QStringLiteral("... and %1 more findings").arg(check_.more_findings));
}

void DataMergeDialog::stepTo(std::int64_t number)
{
    // Clamped in 64 bits before the cast to int: a request past the last record lands on the last,
    // and one before 1 on the first.
    record_->setValue(
        static_cast<int>(std::clamp<std::int64_t>(number, record_->minimum(), record_->maximum())));
}

void DataMergeDialog::showRecord()
{
    // The stepper and its buttons are usable only with an opened source and at least one record
    // that prints.
    const bool any = source_ && check_.steps > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, record_, next_, last_})
        w->setEnabled(any);
    if (!any) {
        record_of_->setText(!path_.isEmpty() ? QStringLiteral("no record to show") : QString());
        return;
    }
    const std::optional<MergedRecord> record =
        source_->record(layout_, options(), record_->value() - 1);
    if (!record) {
        record_of_->setText(QStringLiteral("the record cannot be read"));
        return;
    }
    // Steps are counted among the printing records, while the number and line are the record's own
    // place in the file.
    record_of_->setText(QStringLiteral("of %1: record %2 of the file, line %3, %4")
                            .arg(countText(check_.steps))
                            .arg(record->number)
                            .arg(record->line)
                            .arg(record->problems.isEmpty()
                                     ? plural(static_cast<std::int64_t>(record->job.ticketCount()),
                                              "ticket", "tickets")
                                     : QStringLiteral("not printable")));
    // The record's problems go in the tooltip, one per line; an empty list leaves it empty.
    record_of_->setToolTip(record->problems.join(QLatin1Char('\n')));
    emit recordShown(*record);
}

void DataMergeDialog::print()
{
    // Ignored while a job is going out, as Print is also disabled then.
    if (!sending_)
        checkThenSend(Then::Print);
}

void DataMergeDialog::sendToQueue()
{
    if (!sending_)
        checkThenSend(Then::Queue);
}

void DataMergeDialog::checkThenSend(Then then)
{
    // With no data chosen the file dialog opens first; a cancel ends here and nothing is checked.
    if (path_.isEmpty() && !chooseFile())
        return;
    // The file as it is now, with the layout as it is now (the copies field among it, which
    // makes no pass of its own): nothing goes out before the whole of it is known to merge.
    takeEditedLayout();
    // reopen true: the data is read anew before any job is made, so a file changed since the last
    // check is what is sent.
    startCheck(true, then);
}

// Refusals go in order: an unreadable Records field, the check's stops with the count of those not
// listed, no job, a job's problem, then a job with no tickets. Each refusal shows an error dialog
// and leaves the status line saying nothing was sent.
std::optional<MergedJob> DataMergeDialog::checkedJob(const std::optional<MergedJob>& job)
{
    QString why;
    options(&why);
    if (!why.isEmpty()) {
        refuse(why);
        return std::nullopt;
    }
    if (!check_.stops.isEmpty()) {
        QStringList said = check_.stops;
        if (check_.more_stops > 0)
            said << QStringLiteral("... and %1 more errors in %2")
                        .arg(check_.more_stops)
                        .arg(shownPath(path_));
        refuse(said.join(QLatin1Char('\n')));
        return std::nullopt;
    }
    if (!job) {
        refuse(QStringLiteral("The job could not be made."));
        return std::nullopt;
    }
    if (!job->problem.isEmpty()) {
        refuse(job->problem);
        return std::nullopt;
    }
    if (job->job.empty()) {
        refuse(QStringLiteral("The records chosen ask for no tickets."));
        return std::nullopt;
    }
    return job;
}

// Print and Queue stay disabled until endSending; Stop is enabled only for a stoppable send, which
// showCheck asks for Print alone.
void DataMergeDialog::beginSending(const MergedJob& merged, bool stoppable)
{
    sending_ = true;
    send_stoppable_ = stoppable;
    print_->setEnabled(false);
    queue_->setEnabled(false);
    stop_->setEnabled(stoppable);
    // The bar starts again from 0 for the send, which showProgress fills from then on.
    progress_->setValue(0);
    say(QStringLiteral("Sending %1 of %2.")
            .arg(plural(static_cast<std::int64_t>(merged.job.ticketCount()), "ticket", "tickets"),
                 plural(merged.records, "record", "records")));
}

void DataMergeDialog::refuse(const QString& message)
{
    // Nothing was sent leads both the status line and the error dialog, above the reasons.
    const QString text = QStringLiteral("Nothing was sent.\n") + message;
    say(text);
    dialogs_.showError(this, QStringLiteral("Not printed"), text);
}

void DataMergeDialog::showProgress(qint64 bytes_sent, qint64 bytes_total)
{
    // Example: 300 of 1200 bytes sent sets 250; a total of 0 fills the bar at once.
    progress_->setValue(bytes_total > 0 ? static_cast<int>(std::clamp<qint64>(
                                              bytes_sent * 1000 / bytes_total, 0, 1000))
                                        : 1000);
}

void DataMergeDialog::showSaid(const QString& message)
{
    say(message);
}

void DataMergeDialog::endSending()
{
    sending_ = false;
    send_stoppable_ = false;
    print_->setEnabled(true);
    queue_->setEnabled(true);
    // Stop stays enabled when a check started while the job was going out.
    stop_->setEnabled(task_ != nullptr);
}

void DataMergeDialog::say(const QString& message)
{
    // The status line keeps the last message until another replaces it.
    status_->setText(message);
}

} // namespace ombrel::editor
