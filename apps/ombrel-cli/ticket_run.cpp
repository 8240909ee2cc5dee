#include "ticket_run.h"

#include "csv/csv_reader.h"
#include "merge/copy_count.h"
#include "merge/data_error.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace ombrel::cli {

const char* const TicketOptionSet::kMergeHelp =
    "Data merge (--data FILE.csv):\n"
    "  The first line of the file names the columns. A row's text that holds ${NAME} takes\n"
    "  the value of the column NAME (letter case counts) from each record, and the layout\n"
    "  prints once for every record: --copies tickets each, or the number in the record's\n"
    "  --quantity-column (0 to 50000). \"~\" counters and increments count on through the\n"
    "  whole run: three records of two copies each number six tickets in a row.\n"
    "  The file is read as spreadsheets write it: quoted fields holding commas, doubled\n"
    "  quotes and line breaks, a byte-order mark, CR LF line ends, UTF-8 text. Blanks around\n"
    "  a field are kept, a line break inside a value prints as a space, empty lines are no\n"
    "  records. A line that is not well-formed or has another number of fields than the\n"
    "  first, text that is not UTF-8, a ${NAME} that no column has or a quantity that is no\n"
    "  count stops the run before anything is written or sent, naming the file and line\n"
    "  (exit status 2).\n";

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

TicketOptionSet::TicketOptionSet(CommandLine& commandLine)
    : command_line_(commandLine),
      copies_("copies",
              "Tickets to print, a whole number from 1 to 50000 (default 1). Unlike the "
              "window's copies field, which reads \"2.5\" or \"2 tickets\" as 2, anything "
              "but digits is refused.",
              "N"),
      data_("data", "Prints the layout once for every record of this CSV file (see Data merge).",
            "FILE.csv"),
      quantity_column_("quantity-column",
                       "With --data: each record prints as many tickets as this column says, "
                       "instead of --copies.",
                       "NAME")
{
    commandLine.addOption(copies_);
    commandLine.addOption(data_);
    commandLine.addOption(quantity_column_);
}

TicketOptions TicketOptionSet::read() const
{
    TicketOptions options;
    if (command_line_.isSet(copies_))
        options.copies = copiesValue(command_line_, copies_);
    options.data = command_line_.value(data_);
    options.quantity_column = command_line_.value(quantity_column_);
    if (command_line_.isSet(data_) && options.data.isEmpty())
        throw command_line_.usageError(QStringLiteral("--data needs a file name"));
    if (options.data == QStringLiteral("-"))
        throw command_line_.usageError(
            QStringLiteral("--data needs a file: the data is read twice (once to check it "
                           "all before printing), which standard input cannot be"));
    if (command_line_.isSet(quantity_column_) && options.data.isEmpty())
        throw command_line_.usageError(QStringLiteral("--quantity-column needs --data"));
    if (command_line_.isSet(quantity_column_) && command_line_.isSet(copies_))
        throw command_line_.usageError(
            QStringLiteral("--copies and --quantity-column both say how many tickets to print; "
                           "give one of them"));
    if (command_line_.isSet(quantity_column_) && options.quantity_column.isEmpty())
        throw command_line_.usageError(QStringLiteral("--quantity-column needs a column name"));
    return options;
}

template <typename F> auto TicketRun::readingData(F&& f) const
{
    try {
        return f();
    } catch (const merge::DataError& error) {
        throw CliError{kBadInput, QStringLiteral("%1:%2: %3")
                                      .arg(options_.data)
                                      .arg(error.line())
                                      .arg(QString::fromStdString(error.what()))};
    }
}

TicketRun::TicketRun(const model::TicketLayout& layout, const TicketOptions& options)
    : layout_(layout), options_(options)
{
    layout_.copies = std::to_string(options.copies);
    if (options.data.isEmpty()) {
        ticket_count_ = options.copies;
        return;
    }
    // The check: the whole file, every record merged, nothing generated.
    readingData([&] {
        const std::unique_ptr<Data> check = openData();
        while (check->run->next()) {
        }
        pass_count_ = check->run->records();
        ticket_count_ = check->run->records() > 0 ? check->run->tickets() : 0;
    });
    merge_ = openData();
}

TicketRun::~TicketRun() = default;

std::unique_ptr<TicketRun::Data> TicketRun::openData() const
{
    auto data = std::make_unique<Data>();
    data->file.open(options_.data.toStdString(), std::ios::binary);
    if (!data->file || QFileInfo(options_.data).isDir())
        throw CliError{kBadInput,
                       QStringLiteral("%1: cannot be read: %2")
                           .arg(options_.data, QFileInfo::exists(options_.data)
                                                   ? QString::fromLocal8Bit(std::strerror(errno))
                                                   : QStringLiteral("there is no such file"))};
    readingData([&] {
        data->reader = std::make_unique<csv::CsvReader>(data->file);
        merge::CopyRule rule;
        rule.copies = options_.copies;
        rule.quantity_column = options_.quantity_column.toStdString();
        data->run = std::make_unique<merge::MergeRun>(layout_, *data->reader, rule);
    });
    return data;
}

bool TicketRun::next()
{
    if (!merge_) {
        if (passes_begun_ == 1)
            return false;
        ++passes_begun_;
        return true;
    }
    if (!readingData([&] { return merge_->run->next(); }))
        return false;
    ++passes_begun_;
    return true;
}

const model::TicketLayout& TicketRun::layout() const
{
    return merge_ ? merge_->run->layout() : layout_;
}

std::int64_t TicketRun::firstCopy() const
{
    return merge_ ? merge_->run->firstCopy() : 0;
}

generator::PassResult TicketRun::runPass(generator::PassSink* sink) const
{
    return generator::runGenerationPass(layout(), {}, sink, {firstCopy()});
}

} // namespace ombrel::cli
