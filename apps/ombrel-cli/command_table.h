#pragma once

#include <QString>

#include <span>

namespace ombrel::cli {

// The commands of ombrel-cli.
enum class Command
{
    Job,
    Send,
    Preview,
    Render,
    Lint,
};

// One command of ombrel-cli: its name and its line in ombrel-cli --help. Each program runs
// it by a switch over Command (main.cpp, toolkit_main.cpp), so the compiler names every place
// a new command must be handled.
struct CommandRow
{
    Command command;
    const char* name;
    const char* summary;
};

// Every command, in the order --help lists them.
std::span<const CommandRow> commandTable();

// The command of that name; none for a name that is no command.
const CommandRow* findCommand(const QString& name);

// The "Commands:" lines of ombrel-cli --help: each name, then its summary.
QString commandSummaries();

} // namespace ombrel::cli
