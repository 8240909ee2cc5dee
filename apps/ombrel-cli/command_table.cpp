/*
 * Holds the one fixed list of sub-commands, each row pairing a Command value with its name and its
 * --help summary. A compile-time check ties each row's place to its enum value, findCommand looks
 * a name up by a linear search of the rows, and commandSummaries pads every name to the longest so
 * that the summaries line up in one column.
 */
#include "command_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace ombrel::cli {

namespace {

constexpr CommandRow kCommands[] = {
    {Command::Job, "job",
     "writes the print job (or its command text) to a file or standard output"},
    {Command::Send, "send",
     "sends the print job to a network printer and waits until it has taken it"},
    {Command::Preview, "preview", "draws the window's preview into a PNG image"},
    {Command::Render, "render", "draws the printed tickets as the printer simulator prints them"},
    {Command::Lint, "lint", "finds what will print wrong"},
};

// Row i is the row of Command i.
static_assert([] {
    // The build fails when a row is out of step with the enum, for instance when a new enumerator
    // comes third but its row is appended last.
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        if (static_cast<std::size_t>(kCommands[i].command) != i)
            return false;
    }
    return true;
}());

} // namespace

std::span<const CommandRow> commandTable()
{
    return kCommands;
}

const CommandRow* findCommand(const QString& name)
{
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [&](const CommandRow& row) { return name == row.name; });
    return found == std::end(kCommands) ? nullptr : found;
}

QString commandSummaries()
{
    // The column width is the longest name: "preview" has 7 letters, so "job" is padded to 7 and
    // every summary starts in the same column.
    std::size_t width = 0;
    for (const CommandRow& row : kCommands)
        width = std::max(width, std::strlen(row.name));
    QString lines = QStringLiteral("Commands:\n");
    for (const CommandRow& row : kCommands) {
        lines += QStringLiteral("  ") +
                 QString::fromLatin1(row.name).leftJustified(static_cast<qsizetype>(width)) +
                 QStringLiteral("  ") + QString::fromUtf8(row.summary) + QLatin1Char('\n');
    }
    return lines;
}

} // namespace ombrel::cli
