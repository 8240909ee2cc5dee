// ombrel-cli render: the printed tickets as the printer simulator draws them. The
// simulator's renderer is not part of this build yet: the sub-command takes its command line
// and says so.

#include "commands.h"
#include "ticket_run.h"

#include <QCommandLineOption>

namespace ombrel::cli {

int runRenderCommand(const QStringList& arguments)
{
    CommandLine commandLine(
        "render", "LAYOUT",
        "Draws the tickets of a saved layout as the printer simulator prints them, one PNG "
        "image\nper ticket in DIR.\n\n"
        "This build has no printer simulator: the sub-command says so and ends with exit status "
        "6,\nwriting nothing.",
        QStringLiteral("%1\n%2").arg(TicketOptionSet::kMergeHelp, kExitCodeHelp));
    commandLine.addArgument("LAYOUT", "A layout file as the window saves it, or - for standard "
                                      "input.");
    const QCommandLineOption output({"o", "output"}, "The folder for the images.", "DIR");
    commandLine.addOption(output);
    const TicketOptionSet ticketOptions(commandLine);
    if (const std::optional<int> done = commandLine.parse(arguments, 1))
        return *done;
    try {
        ticketOptions.read();
        if (commandLine.value(output).isEmpty())
            throw commandLine.usageError(QStringLiteral("-o DIR is missing"));
        throw CliError{kNotInThisBuild,
                       QStringLiteral("the printer simulator's renderer is not part of this "
                                      "build, so no tickets can be rendered; nothing was "
                                      "written")};
    } catch (const CliError& error) {
        return commandLine.report(error);
    }
}

} // namespace ombrel::cli
