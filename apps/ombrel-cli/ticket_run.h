#pragma once

#include "cli_error.h"
#include "command_line.h"

#include "csv/csv_dialect.h"
#include "csv/data_file.h"
#include "generator/generation_pass.h"
#include "generator/job_moment.h"
#include "merge/job_pattern.h"
#include "merge/merge_run.h"
#include "model/ticket_layout.h"

#include <QCommandLineOption>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ombrel::database {
struct DatabaseUrl;
class RecordSpool;
} // namespace ombrel::database

namespace ombrel::cli {

// The options that say which tickets a command prints.
struct TicketOptions
{
    std::int64_t copies = 1;
    bool copies_given = false; // --copies was given, rather than taken as 1
    QString data;              // a CSV file to merge, a database's URL with `query`, or empty
    QString query;             // the SQL whose rows are the records, or empty for a CSV file
    QString quantity_column;   // the data's column that holds each record's copies, or empty
    csv::CsvDialect dialect;
    merge::RecordSelection records;
    bool allow_commands = false; // values may carry printer commands
    // Values that would change the job are said by valueProblems() record by record (lint)
    // instead of stopping the run.
    bool values_are_findings = false;
    // --serial-start and --serial-step, in place of the layout's own.
    std::optional<std::int64_t> serial_start;
    std::optional<std::int64_t> serial_step;
    // When the job is made, for ${date} and ${time}.
    generator::JobMoment moment;
};

// The value of a copies option: a whole number from 1 to the most copies a pass builds.
// Throws CliError (kBadInput) for anything else.
std::int64_t copiesValue(const CommandLine& commandLine, const QCommandLineOption& option);

// --copies, --data, --quantity-column and the options on the data's dialect, records and
// values, as job, send, preview, render and lint take them.
class TicketOptionSet
{
public:
    explicit TicketOptionSet(CommandLine& commandLine);
    // Throws CliError (kBadInput) for a wrong value or combination.
    TicketOptions read() const;

    // The --help section on the data merge.
    static const char* const kMergeHelp;

private:
    CommandLine& command_line_;
    QCommandLineOption copies_;
    QCommandLineOption data_;
    QCommandLineOption query_;
    QCommandLineOption quantity_column_;
    QCommandLineOption delimiter_;
    QCommandLineOption encoding_;
    QCommandLineOption no_header_;
    QCommandLineOption records_;
    QCommandLineOption allow_commands_;
    QCommandLineOption serial_start_;
    QCommandLineOption serial_step_;
};

// The tickets of one run, one generation pass at a time: the layout with its copies in one
// pass, or, with data, one pass for every record, numbered through the whole run.
//
// With data, the whole file is read once before the first pass, so that a file that cannot
// be merged is found before anything is written or sent (every error of it is said, up to
// kErrorsShown); the passes then read it again record by record, so that a run of any
// length holds one record at a time. Both read the same bytes: the file is opened once (a
// pipe, standard input among them, read once into a private copy; see csv::DataFile).
// A database's query runs once, for the check, and its rows are kept on the disk as they
// pass (database::RecordSpool), from where the passes read them.
class TicketRun
{
public:
    // The errors of a data file said one by one; the rest are counted.
    static constexpr std::size_t kErrorsShown = 20;

    // Throws CliError (kBadInput) naming the file and line when the data cannot be merged.
    TicketRun(const model::TicketLayout& layout, const TicketOptions& options);
    ~TicketRun();

    // Moves on to the next pass; false after the last.
    bool next();
    // Runs the current pass.
    generator::PassResult runPass(generator::PassSink* sink = nullptr) const;
    // Hands `out` the current pass's print job (or its command text) in pieces: the same
    // bytes as runPass(), made faster for a merge's records (see merge::JobPattern).
    void writePass(merge::JobPattern::Output output,
                   const std::function<void(std::string_view)>& out);

    // The current pass's layout, texts filled and copies set, and its first ticket's number.
    const model::TicketLayout& layout() const;
    std::int64_t firstCopy() const;
    // With values_are_findings: the current record's values that would change the job,
    // as "FILE:LINE: column NAME: what is wrong".
    std::vector<QString> valueProblems() const;
    // The line of the data where the current record starts; 0 without data.
    std::int64_t recordLine() const;
    // Where the current record is, as messages name it: "DATA:LINE" for a file, "URL,
    // record N" for a query's rows.
    QString recordPlace() const;
    // The data as messages name it: its path, control characters shown escaped, or
    // "standard input".
    const QString& dataName() const { return data_name_; }

    // The serial numbering of the run's first ticket: the layout's, or as the command line
    // set it.
    const model::SerialNumbering& serial() const { return layout_.serial; }
    // "DATA:1: column serial: ..." for every column of the data that has a name of the
    // system's placeholders, whose values are never merged.
    const std::vector<QString>& nameClashes() const { return name_clashes_; }

    // Numbers the run's first ticket `next` instead, before the first pass: the start of
    // a block of serials taken from a shared counter once the run's tickets are counted.
    void startSerialAt(std::int64_t next);

    // The passes and tickets of the whole run, and the passes begun so far.
    std::int64_t passCount() const { return pass_count_; }
    std::int64_t ticketCount() const { return ticket_count_; }
    std::int64_t passesBegun() const { return passes_begun_; }
    bool merging() const { return merge_ != nullptr; }

private:
    // One reading of the whole data.
    struct Data
    {
        std::unique_ptr<csv::DataReading> file; // a CSV file's
        std::unique_ptr<merge::RecordSource> reader;
        std::unique_ptr<merge::MergeRun> run;
    };
    // `fillTexts` false: the records are checked, not put into the texts.
    std::unique_ptr<Data> openData(bool fillTexts);
    std::unique_ptr<merge::RecordSource> openSource(Data& data);
    void openDatabase();
    QString placeOf(std::int64_t line) const;
    QString errorText(const merge::DataError& error) const;
    template <typename F> auto readingData(F&& f) const;

    model::TicketLayout layout_;
    TicketOptions options_;
    QString data_name_;
    std::optional<csv::DataFile> data_file_;
    std::unique_ptr<database::DatabaseUrl> database_;
    std::unique_ptr<database::RecordSpool> spool_;
    std::unique_ptr<Data> merge_;
    // Without data, for a layout whose copies are numbered.
    std::optional<merge::JobPattern> numbered_;
    std::vector<QString> name_clashes_;
    std::int64_t pass_count_ = 1;
    std::int64_t ticket_count_ = 0;
    std::int64_t passes_begun_ = 0;
};

} // namespace ombrel::cli
