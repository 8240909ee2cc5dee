// ombrel-cli lint: what in a layout will print wrong, one line per finding.

#include "commands.h"
#include "layout_input.h"
#include "ticket_run.h"

#include "lint/layout_lint.h"
#include "lint/merge_lint.h"

#include <QCommandLineOption>

namespace ombrel::cli {

namespace {

// The help's list of checks, placed before the merge help and the exit statuses in the command's
// closing help text; it is help text only, and the checks themselves are made by lintLayout and
// MergeLint.
constexpr const char* kChecks =
    "Checks, for rows 1 to 18 (the rows that print; a row with an empty text is skipped):\n"
    "  - a field that starts beyond the row and column positions the printer reaches on the\n"
    "    ticket, for its width, length and resolution (as the window's sliders allow them\n"
    "    after an edit of the ticket's size: width in dots, length in dots less 29);\n"
    "  - barcode data its symbology cannot encode: UPC that is not 11 or 12 digits, EAN13\n"
    "    that is not 12 or 13, a wrong check digit, an odd number of I25 digits, characters\n"
    "    code 39 or code 128 cannot carry, data holding the character that ends it;\n"
    "  - a BMP or PCX row with no imported graphic, or a graphic that runs off the ticket;\n"
    "  - a \"~\" counter whose later copies print more characters than the first (with\n"
    "    --copies), or whose text is more than the whole number it prints (\"0042~\" prints\n"
    "    42, \"No. 7~\" prints 0);\n"
    "  - an increment whose number drops the text's words or zeros (\"No. 000101\" prints 1\n"
    "    on the second ticket), with the ${serial} text that keeps them;\n"
    "  - a ${serial:N} or ${date:PATTERN} that is not well-formed and prints as it stands;\n"
    "  - a character above code 127 in a row of F2 to F12, which the font cannot print (the\n"
    "    window drops it when it is typed; merged from data it would print wrong).\n"
    "Barcode data of counters is checked copy by copy. Rows are counted from 1, as the\n"
    "window's labels count them; tickets too.\n"
    "A text that takes a value from a merge's data (${NAME}) is checked only with --data:\n"
    "then every ticket of every record is checked as it will print (its quantity, its\n"
    "counters numbered through the run): \"DATA:LINE: row N: what is wrong\" for each\n"
    "record whose values print wrong, once for a row the data does not fill, and\n"
    "\"DATA:LINE: column NAME: what is wrong\" for every value that would change the job\n"
    "(see Data merge).\n";

// Every ticket of every record, as the merge will print it; true when something was found.
bool lintMerge(const model::TicketLayout& layout, const TicketOptions& options)
{
    // The run walks the merge's records in order; the lint is built once from the layout and then
    // asked about each record in turn.
    TicketRun run(layout, options);
    lint::MergeLint lint(layout);
    bool found = false;
    // Name clashes are printed first, each on its own line, before any record is walked.
    for (const QString& clash : run.nameClashes()) {
        printOut(clash + QLatin1Char('\n'));
        found = true;
    }
    // Each call to next() moves the run to the following record, and the loop ends when it returns
    // false.
    while (run.next()) {
        QString report;
        for (const QString& problem : run.valueProblems())
            report += problem + QLatin1Char('\n');
        // Findings are checked on the layout as this record fills it, starting from the record's
        // first copy, and each one is prefixed with the record's place in the data.
        for (const lint::Finding& finding : lint.record(run.layout(), run.firstCopy()))
            report += QStringLiteral("%1: %2\n")
                          .arg(run.recordPlace())
                          .arg(QString::fromStdString(lint::findingText(finding)));
        // A record's value problems and findings go out together, and only when there is at least
        // one, so a clean record prints nothing.
        if (!report.isEmpty()) {
            found = true;
            printOut(report);
        }
    }
    return found;
}

} // namespace

int runLintCommand(const QStringList& arguments)
{
    CommandLine commandLine(
        "lint", "LAYOUT",
        "Finds what in a saved layout will print wrong and says so, one line per finding on\n"
        "standard output: \"LAYOUT: row N: what is wrong\".",
        QStringLiteral("%1\n%2\nExit status:\n  0  nothing found\n  1  something found\n"
                       "  2  wrong command line, or the layout or data cannot be read\n")
            .arg(kChecks, TicketOptionSet::kMergeHelp));
    commandLine.addArgument("LAYOUT", "A layout file as the window saves it, or - for standard "
                                      "input.");
    const TicketOptionSet ticketOptions(commandLine);
    // A value from parse ends the command with that status before any file is read.
    if (const std::optional<int> done = commandLine.parse(arguments, 1))
        return *done;

    try {
        const QString argument = commandLine.positional()[0];
        TicketOptions options = ticketOptions.read();
        model::TicketLayout layout = readLayout(argument);
        // With --data the merge is linted record by record; values_are_findings is set before the
        // run is built, so the TicketRun made in lintMerge receives it.
        if (!options.data.isEmpty()) {
            options.values_are_findings = true;
            return lintMerge(layout, options) ? kFindings : kSuccess;
        }
        // The layout as a run prints it: its copies, serial and date.
        const TicketRun run(layout, options);
        // Without data, a run is built only for the layout it prints, with its copies, serial and
        // date applied, and that layout is linted once.
        const std::vector<lint::Finding> findings = lint::lintLayout(run.layout());
        QString report;
        // Each finding is prefixed with the layout's name as messages give it, so "-" shows as
        // standard input.
        for (const lint::Finding& finding : findings)
            report +=
                QStringLiteral("%1: %2\n")
                    .arg(inputName(argument), QString::fromStdString(lint::findingText(finding)));
        // The whole report is written in one call, after every finding has been turned into text.
        printOut(report);
        // The result is kFindings when there is any finding and kSuccess when there are none.
        return findings.empty() ? kSuccess : kFindings;
    } catch (const CliError& error) {
        // An unreadable layout or data file, or a bad option, ends up here; report prints the
        // error and gives the exit status.
        return commandLine.report(error);
    }
}

} // namespace ombrel::cli
