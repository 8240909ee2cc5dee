// ombrel-cli lint: what in a layout will print wrong, one line per finding.

#include "commands.h"
#include "layout_input.h"
#include "ticket_run.h"

#include "lint/layout_lint.h"

#include <QCommandLineOption>

namespace ombrel::cli {

namespace {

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
    "    42, \"No. 7~\" prints 0).\n"
    "Barcode data of counters is checked copy by copy. Rows are counted from 1, as the\n"
    "window's labels count them; tickets too.\n";

} // namespace

int runLintCommand(const QStringList& arguments)
{
    CommandLine commandLine(
        "lint", "LAYOUT",
        "Finds what in a saved layout will print wrong and says so, one line per finding on\n"
        "standard output: \"LAYOUT: row N: what is wrong\".",
        QStringLiteral("%1\nExit status:\n  0  nothing found\n  1  something found\n"
                       "  2  wrong command line, or the layout cannot be read\n")
            .arg(kChecks));
    commandLine.addArgument("LAYOUT", "A layout file as the window saves it, or - for standard "
                                      "input.");
    const QCommandLineOption copies(
        "copies", "The copies to check for, a whole number from 1 to 50000 (default 1).", "N");
    commandLine.addOption(copies);
    if (const std::optional<int> done = commandLine.parse(arguments, 1))
        return *done;

    try {
        const QString argument = commandLine.positional()[0];
        model::TicketLayout layout = readLayout(argument);
        if (commandLine.isSet(copies))
            layout.copies = std::to_string(copiesValue(commandLine, copies));
        const std::vector<lint::Finding> findings = lint::lintLayout(layout);
        QString report;
        for (const lint::Finding& finding : findings)
            report +=
                QStringLiteral("%1: %2\n")
                    .arg(inputName(argument), QString::fromStdString(lint::findingText(finding)));
        printOut(report);
        return findings.empty() ? kSuccess : kFindings;
    } catch (const CliError& error) {
        return commandLine.report(error);
    }
}

} // namespace ombrel::cli
