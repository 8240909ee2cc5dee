// ombrel-cli-commands: the sub-commands of ombrel-cli that need Qt's core library (job in
// full, lint, the overview and its help). ombrel-cli runs it in its place for them.

#include "command_line.h"
#include "command_table.h"
#include "commands.h"
#include "exit_code.h"
#include "toolkit_program.h"

#include "ombrel_version.h"

#include <QString>
#include <QStringList>

namespace {

using namespace ombrel::cli;

QString overview()
{
    // %1 is filled from the command table and %2 from the exit-code list, so the overview keeps in
    // step with both.
    return QStringLiteral(
               "Usage: ombrel-cli COMMAND [options] LAYOUT\n\n"
               "Ombrel's ticket layouts from the command line, without a display: the same "
               "bytes and\npreview as the editor window for a layout file the window saved.\n\n"
               "%1\n"
               "job, send, preview and render print the layout once for every record of a CSV "
               "file\nwith --data. Every command answers --help: ombrel-cli job --help.\n\n%2")
        .arg(commandSummaries(), QString::fromUtf8(kExitCodeHelp));
}

int runCommand(const CommandRow& row, const QStringList& arguments)
{
    // There is no default case, so the compiler can name a new Command left out here; send,
    // preview and render go to the separate toolkit program under their table name.
    switch (row.command) {
    case Command::Job:
        return runJobCommand(arguments);
    case Command::Lint:
        return runLintCommand(arguments);
    case Command::Send:
    case Command::Preview:
    case Command::Render:
        return runInToolkitProgram(QString::fromLatin1(row.name), arguments);
    }
    // Reached only for a value outside the enum, and then treated as a wrong command line.
    return kBadInput;
}

int dispatch(const QStringList& arguments)
{
    // Without a command the overview is an error on standard error with status 2; asked for by
    // --help, it goes to standard output with status 0.
    if (arguments.isEmpty()) {
        printError(overview());
        return kBadInput;
    }
    const QString command = arguments.front();
    const QStringList rest = arguments.mid(1);
    // Only the first argument picks the command; the rest, options included, go to it unread, so
    // "job --help" reaches job's own help.
    if (const CommandRow* row = findCommand(command))
        return runCommand(*row, rest);
    if (command == "-h" || command == "--help" || command == "help") {
        printOut(overview());
        return kSuccess;
    }
    if (command == "--version") {
        printOut(QStringLiteral("ombrel-cli %1\n").arg(QLatin1String(ombrel::kVersion)));
        return kSuccess;
    }
    // Any other first word, an unknown option among them, is reported as no command.
    printError(
        QStringLiteral("ombrel-cli: \"%1\" is no command; see ombrel-cli --help\n").arg(command));
    return kBadInput;
}

} // namespace

int main(int argc, char** argv)
{
    return runProgram(argc, argv, dispatch);
}
