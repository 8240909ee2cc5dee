// ombrel-cli-toolkit: the sub-commands of ombrel-cli that need Qt's network and drawing
// libraries (send, preview, render). ombrel-cli runs it in its place for them.

#include "command_line.h"
#include "commands.h"
#include "exit_code.h"

namespace {

using namespace ombrel::cli;

int dispatch(const QStringList& arguments)
{
    const QString command = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    if (command == "send")
        return runSendCommand(rest);
    if (command == "preview")
        return runPreviewCommand(rest);
    if (command == "render")
        return runRenderCommand(rest);
    printError(QStringLiteral("ombrel-cli-toolkit: \"%1\" is no command of this part of "
                              "ombrel-cli; run ombrel-cli --help\n")
                   .arg(command));
    return kBadInput;
}

} // namespace

int main(int argc, char** argv)
{
    return runProgram(argc, argv, dispatch);
}
