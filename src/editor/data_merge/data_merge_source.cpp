/*
 * Answers every question about a merge's data by reading that data again from its start.
 * openReading builds a Reading that pairs the data with a record reader and a merge run, and
 * check, record and job each step that run one record at a time. A source holds either a shared
 * CSV data file or a shared spool of a query's rows; query() fills the spool once, up front, so
 * that later readings replay the same rows. check() collects stops and lint findings up to fixed
 * caps, record() steps to one selected record, and job() appends each record's tickets but gives
 * up on the first problem.
 */
#include "editor/data_merge/data_merge_source.h"

#include "csv/csv_reader.h"
#include "database/database_url.h"
#include "database/query_rows.h"
#include "database/record_spool.h"
#include "generator/generation_pass.h"
#include "lint/layout_lint.h"
#include "lint/merge_lint.h"
#include "merge/shown_text.h"
#include "merge/text_template.h"

#include <QFile>

#include <algorithm>
#include <memory>

namespace ombrel::editor {

// One reading of the data, its records merged one at a time.
struct DataMergeSource::Reading
{
    // Declared in this order so that, destroyed in reverse, the run goes before the reader it
    // reads from, and the reader goes before the file reading it was made over.
    std::unique_ptr<csv::DataReading> file; // none for a query's rows
    std::unique_ptr<merge::RecordSource> reader;
    std::unique_ptr<merge::MergeRun> run;

    // A query's reading has no file, so its progress in bytes stays at 0.
    std::uint64_t bytesRead() const { return file ? file->bytesRead() : 0; }
};

// Reads the file's first line: what cannot be had throws DataError.
std::unique_ptr<DataMergeSource::Reading>
DataMergeSource::openReading(const model::TicketLayout& layout, const merge::MergeOptions& options,
                             std::vector<std::string>* columns) const
{
    auto reading = std::make_unique<Reading>();
    // A spool replays the rows it kept. Otherwise a fresh reading of the file is parsed with the
    // source's current dialect.
    if (spool_) {
        reading->reader = spool_->reading();
    } else {
        reading->file = file_->reading();
        reading->reader = std::make_unique<csv::CsvReader>(*reading->file, dialect_);
    }
    // The columns are copied out before the MergeRun is built, so a caller still has them when
    // building the run throws DataError; check() relies on this when it looks at the "Records"
    // range.
    if (columns)
        *columns = reading->reader->columns();
    reading->run = std::make_unique<merge::MergeRun>(layout, *reading->reader, options);
    return reading;
}

namespace {

// How often a reading looks whether it is to stop, in records.
constexpr std::int64_t kRecordsBetweenLooks = 64;

// Whether the reading is to stop now; says how far it got meanwhile.
template <typename Reading>
bool stopNow(const ReadingWatch& watch, const Reading& reading, std::int64_t step)
{
    // Only every 64th step looks. Step 0 looks at once, then steps 64, 128 and so on; progress is
    // reported at each look, whether or not a stop is asked.
    if (step % kRecordsBetweenLooks != 0)
        return false;
    if (watch.progress)
        watch.progress(reading.bytesRead());
    return watch.stopped && watch.stopped();
}

} // namespace

QString shownPath(const QString& path)
{
    // The path is turned into its file-system bytes, escaped, and then read back as a QString.
    return QString::fromStdString(merge::shownText(QFile::encodeName(path).toStdString()));
}

DataMergeSource DataMergeSource::open(const QString& path, const csv::CsvDialect& dialect,
                                      const csv::OpeningWatch& watch)
{
    return DataMergeSource(path, dialect,
                           std::make_shared<const csv::DataFile>(
                               csv::DataFile::open(QFile::encodeName(path).toStdString(), watch)));
}

DataMergeSource::DataMergeSource(QString path, csv::CsvDialect dialect,
                                 std::shared_ptr<const csv::DataFile> file)
    : path_(std::move(path)), dialect_(dialect), file_(std::move(file))
{}

DataMergeSource DataMergeSource::query(const QString& url, const QString& sql,
                                       const ReadingWatch& watch)
{
    // The query runs here, before the source exists, so a DatabaseError or DataError leaves no
    // source behind.
    std::unique_ptr<merge::RecordSource> rows =
        database::openQuery(database::parseDatabaseUrl(url.toStdString()), sql.toStdString());
    auto spool = std::make_shared<database::RecordSpool>(rows->columns());
    // The rows pass into the spool as they are read, once.
    std::unique_ptr<merge::RecordSource> keeping = spool->keeping(std::move(rows));
    // The source takes the URL as its path and has no file, so size, placeOf and withDialect all
    // go by the spool.
    DataMergeSource source(url, {}, nullptr);
    source.spool_ = spool;
    merge::Record record;
    // Draining `keeping` is what fills the spool; the records themselves are dropped here.
    // Progress reports the spool's bytes at rows 0, 64, 128 and so on. A stop returns a source
    // whose spool holds only the rows read so far, with stopped_ set.
    for (std::int64_t row = 0; keeping->next(record); ++row) {
        if (row % kRecordsBetweenLooks != 0)
            continue;
        if (watch.progress)
            watch.progress(spool->bytes());
        if (watch.stopped && watch.stopped()) {
            source.stopped_ = true;
            return source;
        }
    }
    return source;
}

DataMergeSource DataMergeSource::withDialect(const csv::CsvDialect& dialect) const
{
    // A dialect only applies to parsing CSV, so a query's source comes back unchanged.
    if (spool_)
        return *this;
    return DataMergeSource(path_, dialect, file_);
}

std::uint64_t DataMergeSource::size() const
{
    return spool_ ? spool_->bytes() : file_->size();
}

QString DataMergeSource::shownPath() const
{
    return editor::shownPath(path_);
}

QString DataMergeSource::placeOf(std::int64_t line) const
{
    if (!spool_)
        return QStringLiteral("%1:%2").arg(shownPath()).arg(line);
    // A query's rows have no lines; a record there is counted as "Records" counts them.
    if (line <= 0)
        return shownPath();
    // For example, record 3 of a query gives "URL, record 3". A line of 0 or less gives the URL
    // alone.
    return QStringLiteral("%1, record %2").arg(shownPath()).arg(line);
}

QString DataMergeSource::errorText(const merge::DataError& error) const
{
    return QStringLiteral("%1: %2").arg(placeOf(error.line()),
                                        QString::fromStdString(merge::shownText(error.what())));
}

DataMergeCheck DataMergeSource::check(const model::TicketLayout& layout,
                                      const merge::MergeOptions& options,
                                      const ReadingWatch& watch) const
{
    DataMergeCheck check;
    // Every problem is counted. ChangesJob sets the flag even past the cap, but only the first 20
    // (kStopsShown) become text, and the rest raise more_stops.
    const auto stop = [&](const merge::DataError& error) {
        if (error.kind() == merge::DataError::Kind::ChangesJob)
            check.values_change_job = true;
        if (static_cast<std::size_t>(check.stops.size()) < DataMergeCheck::kStopsShown)
            check.stops << errorText(error);
        else
            ++check.more_stops;
    };
    try {
        const std::unique_ptr<Reading> reading = openReading(layout, options, &check.columns);
        merge::MergeRun& run = *reading->run;
        lint::MergeLint lint(layout);
        while (run.next()) {
            // The look comes before steps grows, so a stop seen at step 64 reports 64 records
            // stepped.
            if (stopNow(watch, *reading, check.steps)) {
                check.stopped = true;
                return check;
            }
            ++check.steps;
            // An unreadable record still counts as a step and has its problems listed, but it is
            // not linted.
            const bool readable = std::none_of(
                run.problems().begin(), run.problems().end(), [](const merge::DataError& e) {
                    return e.kind() == merge::DataError::Kind::Unreadable;
                });
            for (const merge::DataError& problem : run.problems())
                stop(problem);
            if (!readable)
                continue;
            // Findings are capped at kFindingsShown: the 1001st finding and any later one only
            // raise more_findings.
            for (const lint::Finding& finding : lint.record(run.layout(), run.firstCopy())) {
                if (static_cast<std::size_t>(check.findings.size()) <
                    DataMergeCheck::kFindingsShown)
                    check.findings << QStringLiteral("%1: %2").arg(
                        placeOf(run.record().line),
                        QString::fromStdString(merge::shownText(lint::findingText(finding))));
                else
                    ++check.more_findings;
            }
        }
        check.records = run.records();
        check.records_read = run.recordsRead();
        // When no record prints, tickets is 0, whatever the run itself reports.
        check.tickets = run.records() > 0 ? run.tickets() : 0;
    } catch (const merge::DataError& error) {
        // A DataError thrown while opening or stepping is listed like any other stop. The counts
        // set after the loop then stay at 0.
        stop(error);
    }
    // A "Records" selection that reaches past the file's end is also a stop, for example last 50
    // with 40 records read. It is checked only when the first line gave columns, and it is added
    // regardless of the kStopsShown cap.
    const std::int64_t last = options.records.last();
    if (!check.columns.empty() && last > check.records_read)
        check.stops << QStringLiteral("%1: \"Records\" asks for record %2, but the data has %3 "
                                      "records")
                           .arg(shownPath())
                           .arg(last)
                           .arg(check.records_read);
    return check;
}

std::optional<MergedRecord> DataMergeSource::record(const model::TicketLayout& layout,
                                                    const merge::MergeOptions& options,
                                                    std::int64_t index) const
{
    try {
        const std::unique_ptr<Reading> reading = openReading(layout, options);
        merge::MergeRun& run = *reading->run;
        // The loop steps index+1 times, so index 0 is the first selected record; running out
        // before then gives none.
        for (std::int64_t k = 0; k <= index; ++k) {
            if (!run.next())
                return std::nullopt;
        }
        MergedRecord record;
        // recordsRead counts every record read, selected or not, so this is the record's number in
        // the file.
        record.number = run.recordsRead();
        record.line = run.record().line;
        record.layout = run.layout();
        for (const merge::DataError& problem : run.problems())
            record.problems << errorText(problem);
        // The shown tickets and the findings both come from the merged layout and the run's first
        // copy.
        record.job =
            generator::runGenerationPass(run.layout(), nullptr, {run.firstCopy()}).print_info;
        record.findings = lint::lintLayout(run.layout(), run.firstCopy());
        return record;
    } catch (const merge::DataError&) {
        // Any DataError, whether from opening or from stepping, gives none; check() is where its
        // reason is said.
        return std::nullopt;
    }
}

MergedJob DataMergeSource::job(const model::TicketLayout& layout,
                               const merge::MergeOptions& options, const ReadingWatch& watch) const
{
    MergedJob merged;
    try {
        const std::unique_ptr<Reading> reading = openReading(layout, options);
        merge::MergeRun& run = *reading->run;
        for (std::int64_t step = 0; run.next(); ++step) {
            if (stopNow(watch, *reading, step)) {
                merged.problem = QStringLiteral("%1: the job was stopped before it was made "
                                                "whole")
                                     .arg(shownPath());
                // The partial job is dropped, so a caller never receives part of a run.
                merged.job.clear();
                return merged;
            }
            // The file was checked whole; it changed since when this record has a problem now.
            if (!run.problems().empty()) {
                // Only the first problem is said, and the tickets made so far are discarded.
                merged.problem = errorText(run.problems().front());
                merged.job.clear();
                return merged;
            }
            merged.job.append(
                generator::runGenerationPass(run.layout(), nullptr, {run.firstCopy()}).print_info);
        }
        // The records count is set only when the loop reaches the end of the data.
        merged.records = run.records();
    } catch (const merge::DataError& error) {
        merged.problem = errorText(error);
        merged.job.clear();
    }
    return merged;
}

std::vector<std::string> layoutPlaceholders(const model::TicketLayout& layout)
{
    std::vector<std::string> names;
    for (const model::FieldRow& row : layout.rows) {
        const merge::TextTemplate text(row.msg);
        for (const std::string& name : text.names()) {
            // Names are kept in the order first seen; for example, rows "${NAME} ${SEAT}" and
            // "${SEAT}" give NAME, SEAT.
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    return names;
}

} // namespace ombrel::editor
