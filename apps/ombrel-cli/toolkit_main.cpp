// ombrel-cli-toolkit: the sub-commands of ombrel-cli that need Qt's network and drawing
// libraries (send, preview, render). ombrel-cli runs it in its place for them.

#include "command_line.h"
#include "command_table.h"
#include "commands.h"
#include "exit_code.h"

namespace {

using namespace ombrel::cli;

int notHere(const QString& command)
{
    printError(QStringLiteral("ombrel-cli-toolkit: \"%1\" is no command of this part of "
                              "ombrel-cli; run ombrel-cli --help\n")
                   .arg(command));
    return kBadInput;
}

int dispatch(const QStringList& arguments)
{
    const QString command = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    const CommandRow* row = findCommand(command);
    if (row == nullptr)
        return notHere(command);
    switch (row->command) {
    case Command::Send:
        return runSendCommand(rest);
    case Command::Preview:
        return runPreviewCommand(rest);
    case Command::Render:
        return runRenderCommand(rest);
    case Command::Job:
    case Command::Lint:
        break; // ombrel-cli runs these itself
    }
    return notHere(command);
}

} // namespace

int main(int argc, char** argv)
{
    return runProgram(argc, argv, dispatch);
}
