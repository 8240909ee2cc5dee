#pragma once

#include "csv/csv_dialect.h"
#include "csv/data_file.h"
#include "lint/finding.h"
#include "merge/data_error.h"
#include "merge/merge_run.h"
#include "model/print_job.h"
#include "model/ticket_layout.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ombrel::database {
class RecordSpool;
}

namespace ombrel::editor {

// What a reading of the whole file found, for the merge's choices and the layout as it
// stands: every record merged and checked as "ombrel-cli lint --data" checks it, nothing
// generated. Messages are said as the command line says them: "FILE:LINE: what is wrong".
struct DataMergeCheck
{
    std::vector<std::string> columns; // empty when the first line could not be read
    // What keeps the run from printing, in the order of the file: data that cannot be read
    // or merged, and values that would change the job (none when commands are allowed). The
    // first kStopsShown are listed; more_stops counts the rest.
    QStringList stops;
    std::int64_t more_stops = 0;
    bool values_change_job = false; // among the stops are values that would change the job
    // What the merged tickets print wrong; the first kFindingsShown.
    QStringList findings;
    std::int64_t more_findings = 0;
    std::int64_t records = 0;      // records that print, of those selected
    std::int64_t records_read = 0; // records of the file, selected or not
    // The records record() steps through: those selected, and those that cannot be read.
    std::int64_t steps = 0;
    std::int64_t tickets = 0;
    bool stopped = false; // the check was stopped before the end of the file

    static constexpr std::size_t kStopsShown = 20;
    static constexpr std::size_t kFindingsShown = 1000;
};

// One record of the run as it prints: the layout with its values in, its tickets, and what
// is wrong with it.
struct MergedRecord
{
    std::int64_t number = 0; // in the file, counted from 1
    std::int64_t line = 0;
    model::TicketLayout layout;
    model::PrintJob job;
    std::vector<lint::Finding> findings;
    QStringList problems; // the record cannot be merged, or its values would change the job
};

// The whole run's job: every selected record's tickets one after the other, the bytes
// "ombrel-cli send --data" sends; or why it could not be made.
struct MergedJob
{
    model::PrintJob job;
    std::int64_t records = 0;
    QString problem;
};

// What may watch a reading of the whole file: whether to stop, and how many of its bytes
// were read so far. Either may be empty.
struct ReadingWatch
{
    std::function<bool()> stopped;
    std::function<void(std::uint64_t bytes)> progress;
};

// The data chosen for a data merge in the window, read as "ombrel-cli --data" reads it: a
// CSV file (the core's data file, CSV reader and merge run), or the rows of a query on a
// database (database::openQuery). The file is opened once (a pipe read into a private copy,
// see csv::DataFile), and the query runs once, its rows kept on the disk as they pass
// (database::RecordSpool); either is read from its start for every question, so that a run
// of any length holds one record at a time while it is checked, and every question reads
// the records the check read. A source may be asked from any thread, one question at a time
// in each.
class DataMergeSource
{
public:
    // Opens the file; throws csv::DataFileError.
    static DataMergeSource open(const QString& path, const csv::CsvDialect& dialect,
                                const csv::OpeningWatch& watch = {});
    // Runs the query on the database `url` names (sqlite:PATH, postgresql://...) and keeps
    // its rows; throws database::DatabaseError with the server's message, or
    // merge::DataError for a row that cannot be read. `watch` may stop it between rows
    // (stopped() is then true) and hears the bytes kept so far.
    static DataMergeSource query(const QString& url, const QString& sql,
                                 const ReadingWatch& watch = {});
    // The same bytes read in another dialect; a query's rows as they are.
    DataMergeSource withDialect(const csv::CsvDialect& dialect) const;

    // The rows of a query, not a file.
    bool isQuery() const { return spool_ != nullptr; }
    // A query stopped through its watch before its last row.
    bool stopped() const { return stopped_; }

    const QString& path() const { return path_; }
    const csv::CsvDialect& dialect() const { return dialect_; }
    // The file's size when it was opened; the bytes of a query's rows as kept.
    std::uint64_t size() const;

    // The whole file checked; a check stopped through `watch` says so (stopped).
    DataMergeCheck check(const model::TicketLayout& layout, const merge::MergeOptions& options,
                         const ReadingWatch& watch = {}) const;
    // The record at `index` among those selected, counted from 0; none past the last one or
    // when the file cannot be merged at all (check() says why).
    std::optional<MergedRecord> record(const model::TicketLayout& layout,
                                       const merge::MergeOptions& options,
                                       std::int64_t index) const;
    MergedJob job(const model::TicketLayout& layout, const merge::MergeOptions& options,
                  const ReadingWatch& watch = {}) const;

    // "FILE:LINE: what is wrong", or "URL, record N: what is wrong" for a query's row
    QString errorText(const merge::DataError& error) const;
    // Where a record is, as messages say it: "FILE:LINE" or "URL, record N".
    QString placeOf(std::int64_t line) const;
    // The file's path (or the database's URL) as messages show it: control characters
    // escaped.
    QString shownPath() const;

private:
    DataMergeSource(QString path, csv::CsvDialect dialect,
                    std::shared_ptr<const csv::DataFile> file);
    struct Reading;
    std::unique_ptr<Reading> openReading(const model::TicketLayout& layout,
                                         const merge::MergeOptions& options,
                                         std::vector<std::string>* columns = nullptr) const;

    QString path_; // the file, or the database's URL
    csv::CsvDialect dialect_;
    std::shared_ptr<const csv::DataFile> file_;
    std::shared_ptr<const database::RecordSpool> spool_;
    bool stopped_ = false;
};

// A path as messages show it: control characters escaped (see merge::shownText).
QString shownPath(const QString& path);

// The column names the layout's texts take values from ("${NAME}"), each once, in row
// order.
std::vector<std::string> layoutPlaceholders(const model::TicketLayout& layout);

} // namespace ombrel::editor
