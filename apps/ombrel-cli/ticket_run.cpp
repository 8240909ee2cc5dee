/*
 * Reads the ticket options of the command line and turns a layout and those options into a run of
 * generation passes. TicketOptionSet registers the options, and read() checks their combinations
 * into TicketOptions. TicketRun applies copies, serials and the job moment to its own copy of the
 * layout. Without data it yields one pass of all copies. With CSV or database data, it first reads
 * the data whole, without filling texts, to collect every error and count records and tickets,
 * then opens a second, filling merge for the passes. Callers step with next() and take each pass
 * through layout(), runPass() or writePass(). Data and database failures surface as CliError
 * kBadInput naming the file line or record.
 */
#include "ticket_run.h"

#include "job_clock.h"
#include "layout_input.h"

#include "csv/csv_reader.h"
#include "database/database_error.h"
#include "database/database_url.h"
#include "database/query_rows.h"
#include "database/record_spool.h"
#include "merge/copy_count.h"
#include "merge/data_error.h"
#include "merge/shown_text.h"
#include "merge/system_name_clash.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace ombrel::cli {

const char* const TicketOptionSet::kMergeHelp =
    "Data merge (--data FILE.csv):\n"
    "  The first line of the file names the columns (with --no-header the columns are\n"
    "  named 1, 2, ... instead). A row's text that holds ${NAME} takes the value of the\n"
    "  column NAME (letter case counts) from each record, and the layout prints once for\n"
    "  every record (or those --records lists): --copies tickets each, or the number in the\n"
    "  record's --quantity-column (0 to 50000; \"2.0\" counts as 2). \"~\" counters and\n"
    "  increments count on through the whole run: three records of two copies each number\n"
    "  six tickets in a row.\n"
    "  The file is read as spreadsheets write it: fields parted by commas, semicolons or\n"
    "  tabs (found from the first line, or given with --delimiter), quoted fields holding\n"
    "  them, doubled quotes and line breaks, CR LF line ends, text in UTF-8 or UTF-16 (told\n"
    "  by a byte-order mark), Latin-1 or Windows-1252 (given with --encoding). Blanks around\n"
    "  a field are kept, a line break inside a value prints as a space, empty lines are no\n"
    "  records, a line with fewer fields than columns takes empty values for the rest.\n"
    "  A pipe or standard input (--data -) is read once into a private temporary copy of at\n"
    "  most 1 GiB; a folder or a device is refused. A line or a record longer than 1 MiB\n"
    "  is an error, and the reading stops there.\n"
    "  Before anything is written or sent, the whole file is checked, and every error of it\n"
    "  is said with the file and line (the first 20, then how many more; exit status 2): a\n"
    "  line that is not well-formed or has more fields than columns, text that is not\n"
    "  UTF-8, a ${NAME} that no column has, a quantity that is empty or no count, and a value\n"
    "  that would change what the job does where it lands: \"<\" or \">\" (printer\n"
    "  commands) in any row, the character that ends a code's data (\"}\" of a QR code, \"^\"\n"
    "  of code128, \"*\" of code39, \":\" of I25), a character the row's barcode cannot\n"
    "  carry (digits only for I25, UPC and EAN13), a \"~\" at the end of a text (it would\n"
    "  make a counter), a control character (any below 0x20 but tab, and 0x7F: a printer may\n"
    "  obey it). --allow-commands lets such values through as they are. Messages show\n"
    "  control characters of the data escaped, as \\x1b.\n"
    "  --data URL --query SQL takes the records from a database instead: sqlite:PATH or\n"
    "  postgresql://[user@]host[:port]/dbname. The query runs once, in a read-only\n"
    "  transaction; its column names are the columns, NULL is an empty value, and its rows\n"
    "  are checked as a file's records are (messages name the record, from 1). The password\n"
    "  comes from ~/.pgpass (or PGPASSFILE) or PGPASSWORD, never from the URL.\n";

// parseCopyCount() decides which text is a count. Text it refuses, and counts below 1, become a
// usage error naming the option by its last name, the long one for these options.
std::int64_t copiesValue(const CommandLine& commandLine, const QCommandLineOption& option)
{
    const QString text = commandLine.value(option);
    const std::optional<std::int64_t> copies = merge::parseCopyCount(text.toStdString());
    if (!copies || *copies < 1)
        throw commandLine.usageError(QStringLiteral("--%1 takes a whole number from 1 to %2, not "
                                                    "\"%3\"")
                                         .arg(option.names().constLast())
                                         .arg(generator::kMaxCopies)
                                         .arg(text));
    return *copies;
}

// The options are added to the command line here, so read() can ask whether each was set and what
// its value is.
TicketOptionSet::TicketOptionSet(CommandLine& commandLine)
    : command_line_(commandLine),
      copies_("copies",
              "Tickets to print, a whole number from 1 to 50000 (default 1). Unlike the "
              "window's copies field, which reads \"2.5\" or \"2 tickets\" as 2, anything "
              "but digits is refused.",
              "N"),
      data_("data",
            "Prints the layout once for every record of this CSV file, or of standard input "
            "for - (see Data merge); with --query, of the rows of this database: sqlite:PATH "
            "or postgresql://[user@]host[:port]/dbname.",
            "FILE.csv|URL"),
      query_("query",
             "With --data URL: the SQL query whose rows are the records, run once in a "
             "read-only transaction; its column names are the columns.",
             "SQL"),
      quantity_column_("quantity-column",
                       "With --data: each record prints as many tickets as this column says, "
                       "instead of --copies.",
                       "NAME"),
      delimiter_("delimiter",
                 "With --data: the character between fields, comma, semicolon or tab (or the "
                 "character itself); by default the one the first line holds most.",
                 "CHAR"),
      encoding_("encoding",
                "With --data: the file's encoding, utf-8, latin-1, windows-1252 or utf-16; by "
                "default UTF-8, or UTF-16 when a byte-order mark says so.",
                "NAME"),
      no_header_("no-header", "With --data: the first line is a record; the columns are named "
                              "1, 2, ... (${1}, ${2} ...)."),
      records_("records",
               "With --data: prints only these records, counted from 1 in the file's order, "
               "as \"2-10,15\". Counters count the tickets printed.",
               "LIST"),
      allow_commands_(
          "allow-commands",
          "With --data: puts every value into the texts as it stands, even one that holds "
          "printer commands or ends a code's data. The data then decides what the printer "
          "does: use it only for data you wrote yourself."),
      serial_start_("serial-start",
                    "The serial number of the first ticket, for ${serial} (default: the "
                    "layout's next number, 1 unless the layout file keeps another).",
                    "N"),
      serial_step_("serial-step",
                   "What each ticket adds to the serial number (default: the layout's step, "
                   "1 unless the layout file keeps another).",
                   "N")
{
    commandLine.addOption(copies_);
    commandLine.addOption(data_);
    commandLine.addOption(query_);
    commandLine.addOption(quantity_column_);
    commandLine.addOption(delimiter_);
    commandLine.addOption(encoding_);
    commandLine.addOption(no_header_);
    commandLine.addOption(records_);
    commandLine.addOption(allow_commands_);
    commandLine.addOption(serial_start_);
    commandLine.addOption(serial_step_);
}

namespace {

// A whole number of the int64 range, as typed; none for anything else.
std::optional<std::int64_t> wholeNumberValue(const QString& text)
{
    const std::string digits = text.toStdString();
    std::int64_t value = 0;
    // from_chars takes no leading "+" and no blanks. "12x" stops early and fails the end check, a
    // value past the int64 range fails with result_out_of_range, and an empty text fails the
    // emptiness check.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<char> delimiterValue(const QString& text)
{
    const QString name = text.toLower();
    // Names are matched in any letter case; single characters are matched as typed, and "\\t" is
    // accepted as the two characters a shell passes.
    if (name == QStringLiteral("comma") || text == QStringLiteral(","))
        return ',';
    if (name == QStringLiteral("semicolon") || text == QStringLiteral(";"))
        return ';';
    if (name == QStringLiteral("tab") || text == QStringLiteral("\t") ||
        text == QStringLiteral("\\t"))
        return '\t';
    // Any other single character but the quote and the line ends.
    if (text.size() == 1 && text[0].unicode() > 0x20 && text[0].unicode() < 0x7F &&
        text[0] != QLatin1Char('"'))
        return text[0].toLatin1();
    return std::nullopt;
}

std::optional<csv::Encoding> encodingValue(const QString& text)
{
    // Each encoding has its usual aliases, in any letter case; "UTF16" and "cp1252" are accepted.
    const QString name = text.toLower();
    if (name == QStringLiteral("utf-8") || name == QStringLiteral("utf8"))
        return csv::Encoding::Utf8;
    if (name == QStringLiteral("latin-1") || name == QStringLiteral("latin1") ||
        name == QStringLiteral("iso-8859-1"))
        return csv::Encoding::Latin1;
    if (name == QStringLiteral("windows-1252") || name == QStringLiteral("cp1252"))
        return csv::Encoding::Windows1252;
    if (name == QStringLiteral("utf-16") || name == QStringLiteral("utf16"))
        return csv::Encoding::Utf16;
    return std::nullopt;
}

} // namespace

TicketOptions TicketOptionSet::read() const
{
    TicketOptions options;
    // copies is parsed only when given. copies_given tells TicketRun whether to keep the layout's
    // own copies instead.
    if (command_line_.isSet(copies_))
        options.copies = copiesValue(command_line_, copies_);
    options.copies_given = command_line_.isSet(copies_);
    options.data = command_line_.value(data_);
    // Standard input can be read only once, so data "-" and a positional "-" layout together are
    // refused.
    if (options.data == QStringLiteral("-") &&
        command_line_.positional().contains(QStringLiteral("-")))
        throw command_line_.usageError(
            QStringLiteral("the layout and the data cannot both come from standard input"));
    options.quantity_column = command_line_.value(quantity_column_);
    if (command_line_.isSet(data_) && options.data.isEmpty())
        throw command_line_.usageError(QStringLiteral("--data needs a file name"));
    options.query = command_line_.value(query_);
    // With --query, --data must be a database URL, and the CSV-only options are refused, because
    // the query's column names are the columns.
    if (command_line_.isSet(query_)) {
        if (options.data.isEmpty())
            throw command_line_.usageError(
                QStringLiteral("--query needs --data URL, the database it runs on"));
        if (options.query.trimmed().isEmpty())
            throw command_line_.usageError(QStringLiteral("--query needs the SQL to run"));
        if (!database::isDatabaseUrl(options.data.toStdString()))
            throw command_line_.usageError(
                QStringLiteral("with --query, --data takes a database's URL, sqlite:PATH or "
                               "postgresql://[user@]host[:port]/dbname"));
        for (const QCommandLineOption* option : {&delimiter_, &encoding_, &no_header_}) {
            if (command_line_.isSet(*option))
                throw command_line_.usageError(
                    QStringLiteral("--%1 is for CSV data; a query's rows have their columns")
                        .arg(option->names().constLast()));
        }
    } else if (database::isDatabaseUrl(options.data.toStdString()) &&
               !QFile::exists(options.data)) {
        throw command_line_.usageError(
            QStringLiteral("--data names a database; --query SQL says which rows to merge"));
    }
    // Each of these only shapes the reading of data, so it is meaningless without --data.
    for (const QCommandLineOption* option :
         {&quantity_column_, &delimiter_, &encoding_, &no_header_, &records_, &allow_commands_}) {
        if (command_line_.isSet(*option) && options.data.isEmpty())
            throw command_line_.usageError(
                QStringLiteral("--%1 needs --data").arg(option->names().constLast()));
    }
    // Both options set the tickets per record, so only one may be given.
    if (command_line_.isSet(quantity_column_) && command_line_.isSet(copies_))
        throw command_line_.usageError(
            QStringLiteral("--copies and --quantity-column both say how many tickets to print; "
                           "give one of them"));
    if (command_line_.isSet(quantity_column_) && options.quantity_column.isEmpty())
        throw command_line_.usageError(QStringLiteral("--quantity-column needs a column name"));
    if (command_line_.isSet(delimiter_)) {
        options.dialect.delimiter = delimiterValue(command_line_.value(delimiter_));
        if (!options.dialect.delimiter)
            throw command_line_.usageError(
                QStringLiteral("--delimiter takes comma, semicolon, tab or one printable "
                               "character other than the quote, not \"%1\"")
                    .arg(command_line_.value(delimiter_)));
    }
    if (command_line_.isSet(encoding_)) {
        const std::optional<csv::Encoding> encoding = encodingValue(command_line_.value(encoding_));
        if (!encoding)
            throw command_line_.usageError(
                QStringLiteral("--encoding takes utf-8, latin-1, windows-1252 or utf-16, not "
                               "\"%1\"")
                    .arg(command_line_.value(encoding_)));
        options.dialect.encoding = *encoding;
    }
    // A header line is assumed unless --no-header is given.
    options.dialect.header = !command_line_.isSet(no_header_);
    if (command_line_.isSet(records_)) {
        const std::optional<merge::RecordSelection> records =
            merge::RecordSelection::parse(command_line_.value(records_).toStdString());
        if (!records)
            throw command_line_.usageError(
                QStringLiteral("--records takes record numbers and ranges from 1, as "
                               "\"2-10,15\", not \"%1\"")
                    .arg(command_line_.value(records_)));
        options.records = *records;
    }
    options.allow_commands = command_line_.isSet(allow_commands_);
    // Each given serial option is written through its pointer into TicketOptions; "1e3" or "+5" is
    // refused with the option's name.
    for (const auto& [option, value] : {std::pair{&serial_start_, &options.serial_start},
                                        std::pair{&serial_step_, &options.serial_step}}) {
        if (!command_line_.isSet(*option))
            continue;
        *value = wholeNumberValue(command_line_.value(*option));
        if (!*value)
            throw command_line_.usageError(
                QStringLiteral("--%1 takes a whole number, not \"%2\"")
                    .arg(option->names().constLast(), command_line_.value(*option)));
    }
    // The moment is taken once, so every pass and every record of the run stamps the same time.
    options.moment = jobMoment();
    return options;
}

// Wraps any reading step and returns its result. A DataError gets the file line or record number
// through errorText(), and a DatabaseError gets the data's shown name, both as kBadInput.
template <typename F> auto TicketRun::readingData(F&& f) const
{
    try {
        return f();
    } catch (const merge::DataError& error) {
        throw CliError{kBadInput, errorText(error)};
    } catch (const database::DatabaseError& error) {
        throw CliError{kBadInput,
                       QStringLiteral("%1: %2").arg(
                           data_name_, QString::fromStdString(merge::shownText(error.what())))};
    }
}

QString TicketRun::placeOf(std::int64_t line) const
{
    if (!database_)
        return QStringLiteral("%1:%2").arg(data_name_).arg(line);
    // A query's rows have no lines; a record there is counted as --records counts them.
    if (line <= 0)
        return data_name_;
    return QStringLiteral("%1, record %2").arg(data_name_).arg(line);
}

QString TicketRun::errorText(const merge::DataError& error) const
{
    return QStringLiteral("%1: %2").arg(placeOf(error.line()),
                                        QString::fromStdString(merge::shownText(error.what())));
}

TicketRun::TicketRun(const model::TicketLayout& layout, const TicketOptions& options)
    : layout_(layout), options_(options)
{
    // A layout file that keeps its copies (a numbered layout's) prints them unless --copies
    // says otherwise; any other reads "1".
    if (!options.copies_given)
        options_.copies = std::clamp<std::int64_t>(generator::requestedCopies(layout.copies), 1,
                                                   generator::kMaxCopies);
    // The layout copy carries the chosen count as text, so the generator and the merge read the
    // same number.
    layout_.copies = std::to_string(options_.copies);
    if (options.serial_start)
        layout_.serial.next = *options.serial_start;
    if (options.serial_step)
        layout_.serial.step = *options.serial_step;
    generator::stampJobMoment(layout_, options.moment);
    // Without data, merge_ stays empty, and next() yields a single pass holding every copy.
    if (options.data.isEmpty()) {
        ticket_count_ = options_.copies;
        return;
    }
    if (!options.query.isEmpty()) {
        openDatabase();
    } else {
        // Standard input gets the name inputName() gives it; a file's name goes through the local
        // encoding and shownText() before it appears in messages.
        data_name_ = options.data == QStringLiteral("-")
                         ? inputName(options.data)
                         : QString::fromStdString(
                               merge::shownText(QFile::encodeName(options.data).toStdString()));
        try {
            // csv::DataFile errors become kBadInput naming the data.
            data_file_.emplace(csv::DataFile::open(QFile::encodeName(options.data).toStdString()));
        } catch (const csv::DataFileError& error) {
            throw CliError{kBadInput, QStringLiteral("%1: %2").arg(
                                          data_name_, QString::fromStdString(error.what()))};
        }
    }
    // The check: the whole file, every record's values checked and counted, nothing filled
    // in or generated. Every error is collected, so that one run says all that is wrong
    // with the file.
    readingData([&] {
        // This check run only reads and counts records; the run that fills texts is opened after
        // the check passes.
        const std::unique_ptr<Data> check = openData(false);
        for (const merge::NameClash& clash : merge::systemNameClashes(check->reader->columns()))
            name_clashes_.push_back((database_ ? QStringLiteral("%1: column %2: %3")
                                               : QStringLiteral("%1:1: column %2: %3"))
                                        .arg(database_ ? data_name_ : options_.data,
                                             QString::fromStdString(clash.column),
                                             QString::fromStdString(clash.message)));
        QStringList errors;
        std::int64_t more = 0;
        while (check->run->next()) {
            for (const merge::DataError& problem : check->run->problems()) {
                // For lint, values that would change the job are findings reported elsewhere, so
                // they do not fail this check.
                if (options_.values_are_findings &&
                    problem.kind() == merge::DataError::Kind::ChangesJob)
                    continue;
                // The first kErrorsShown problems are kept word for word, and the rest are only
                // counted for the closing line.
                if (static_cast<std::size_t>(errors.size()) < kErrorsShown)
                    errors << errorText(problem);
                else
                    ++more;
            }
        }
        // --records may name records past the end. With "2-10" and a file of 8 records, this error
        // says 10 is asked for and 8 exist.
        const std::int64_t last = options_.records.last();
        if (last > check->run->recordsRead())
            errors << QStringLiteral("%1: --records asks for record %2, but the data has %3 "
                                     "records")
                          .arg(data_name_)
                          .arg(last)
                          .arg(check->run->recordsRead());
        if (more > 0)
            errors << QStringLiteral("... and %1 more errors in %2").arg(more).arg(data_name_);
        if (!errors.isEmpty())
            throw CliError{kBadInput, errors.join(QLatin1Char('\n'))};
        // Said before the run; lint says them as findings.
        if (!options_.values_are_findings) {
            for (const QString& clash : name_clashes_)
                printError(QStringLiteral("ombrel-cli: warning: %1\n").arg(clash));
        }
        // ticket_count_ is 0 when no record was selected, whatever tickets() reports.
        pass_count_ = check->run->records();
        ticket_count_ = check->run->records() > 0 ? check->run->tickets() : 0;
    });
    // For a database, this second opening reads back the rows the check spooled, so the query is
    // not run again.
    merge_ = openData(true);
}

TicketRun::~TicketRun() = default;

void TicketRun::openDatabase()
{
    try {
        // A parse error shows only the database's message, through shownText().
        database_ = std::make_unique<database::DatabaseUrl>(
            database::parseDatabaseUrl(options_.data.toStdString()));
    } catch (const database::DatabaseError& error) {
        // Not the URL itself: it may hold a password.
        throw CliError{kBadInput, QStringLiteral("--data: %1")
                                      .arg(QString::fromStdString(merge::shownText(error.what())))};
    }
    data_name_ = QString::fromStdString(merge::shownText(options_.data.toStdString()));
}

std::unique_ptr<merge::RecordSource> TicketRun::openSource(Data& data)
{
    if (!database_) {
        // Each CSV opening takes a fresh reading of the data file. Data keeps that reading alive
        // beside the reader built on it.
        data.file = data_file_->reading();
        return std::make_unique<csv::CsvReader>(*data.file, options_.dialect);
    }
    // The query runs once: the first reading keeps its rows, the next ones read them back.
    if (spool_)
        return spool_->reading();
    // The first reading runs the query and spools its rows while it passes them on; later openings
    // read the spool.
    std::unique_ptr<merge::RecordSource> query =
        database::openQuery(*database_, options_.query.toStdString());
    spool_ = std::make_unique<database::RecordSpool>(query->columns());
    return spool_->keeping(std::move(query));
}

void TicketRun::startSerialAt(std::int64_t next)
{
    // When data is present, the merge is reopened from its first record with the new number.
    // Calling this after passes have begun would start them over.
    layout_.serial.next = next;
    if (merge_)
        merge_ = openData(true);
}

std::unique_ptr<TicketRun::Data> TicketRun::openData(bool fillTexts)
{
    auto data = std::make_unique<Data>();
    // The reader is opened before the MergeRun that reads from it. Both live in one Data, so the
    // source outlives the run.
    readingData([&] {
        data->reader = openSource(*data);
        merge::MergeOptions merging;
        merging.copies.copies = options_.copies;
        merging.copies.quantity_column = options_.quantity_column.toStdString();
        merging.records = options_.records;
        merging.allow_commands = options_.allow_commands;
        merging.fill_texts = fillTexts;
        data->run = std::make_unique<merge::MergeRun>(layout_, *data->reader, merging);
    });
    return data;
}

bool TicketRun::next()
{
    // Without data, exactly one pass is given: true on the first call and false after.
    if (!merge_) {
        if (passes_begun_ == 1)
            return false;
        ++passes_begun_;
        return true;
    }
    // The first next() is the first record, since the merge was freshly opened.
    if (!readingData([&] { return merge_->run->next(); }))
        return false;
    // The file was checked whole; it changed since when this record has a problem now.
    for (const merge::DataError& problem : merge_->run->problems()) {
        // The data was read twice, so a problem here means it changed after the check. Any problem
        // stops the run, except a ChangesJob value when values are findings.
        if (!options_.values_are_findings || problem.kind() != merge::DataError::Kind::ChangesJob)
            throw CliError{kBadInput, errorText(problem)};
    }
    ++passes_begun_;
    return true;
}

std::vector<QString> TicketRun::valueProblems() const
{
    std::vector<QString> problems;
    // Without data, there are no value problems to report.
    if (merge_) {
        for (const merge::DataError& problem : merge_->run->problems())
            problems.push_back(errorText(problem));
    }
    return problems;
}

std::int64_t TicketRun::recordLine() const
{
    return merge_ ? merge_->run->record().line : 0;
}

QString TicketRun::recordPlace() const
{
    return placeOf(recordLine());
}

const model::TicketLayout& TicketRun::layout() const
{
    // With data, each pass uses the layout the merge filled with the current record's values.
    return merge_ ? merge_->run->layout() : layout_;
}

std::int64_t TicketRun::firstCopy() const
{
    // Passed to runGenerationPass(), so that counters go on from the tickets of earlier records
    // instead of starting over.
    return merge_ ? merge_->run->firstCopy() : 0;
}

generator::PassResult TicketRun::runPass(generator::PassSink* sink) const
{
    // Without data, firstCopy() is 0, and the pass generates every copy of the layout.
    return generator::runGenerationPass(layout(), sink, {firstCopy()});
}

void TicketRun::writePass(merge::JobPattern::Output output,
                          const std::function<void(std::string_view)>& out)
{
    // The merge writes the current record's job itself.
    if (merge_) {
        merge_->run->writeJob(output, out);
        return;
    }
    // A numbered layout's copies differ only in their numbered texts: the pattern puts each
    // copy's numbers into the commands made once, rather than building every copy whole.
    if (!numbered_) {
        // The pattern is built with every row flag false. A layout with no numbered text drops it,
        // and the job is then generated whole below.
        numbered_.emplace(layout_, std::array<bool, model::kFieldRowCount>{});
        if (!numbered_->numbers())
            numbered_.reset();
    }
    if (numbered_ && numbered_->usable()) {
        numbered_->write(layout_, 0, output, out);
        return;
    }
    // Without a usable pattern, the whole pass is generated and written in the requested output
    // form.
    merge::JobPattern::write(runPass(), output, out);
}

} // namespace ombrel::cli
