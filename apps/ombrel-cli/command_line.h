#pragma once

#include "cli_error.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace ombrel::cli {

// One sub-command's command line: its options and arguments, its --help, and the messages a
// person gets for a wrong one ("ombrel-cli job: ...", then where to look).
class CommandLine
{
public:
    // `name` is the sub-command ("job"); `arguments` its synopsis after the options
    // ("LAYOUT"); `about` says what it does; `details` follows the options in --help.
    CommandLine(QString name, QString arguments, QString about, QString details);

    void addOption(const QCommandLineOption& option) { parser_.addOption(option); }
    void addArgument(const QString& name, const QString& description);

    // Reads the sub-command's arguments (without the program and sub-command names). Returns
    // the exit status when the sub-command is done already: --help answered (0), or a wrong
    // command line told (2).
    std::optional<int> parse(const QStringList& arguments, int positionalCount);

    bool isSet(const QCommandLineOption& option) const { return parser_.isSet(option); }
    QString value(const QCommandLineOption& option) const { return parser_.value(option); }
    QStringList positional() const { return parser_.positionalArguments(); }

    const QString& name() const { return name_; }
    QString helpText() const;

    // A wrong command line: the error, then a pointer to --help.
    CliError usageError(const QString& message) const;

    // Tells the failure on standard error and returns its exit status.
    int report(const CliError& error) const;

private:
    QString name_;
    QString arguments_;
    QString about_;
    QString details_;
    QCommandLineParser parser_;
    QCommandLineOption help_;
};

// A program's main: its command line to `dispatch`, whose exit status it returns. A failure
// no sub-command foresaw (memory running out) is told, never a crash, and ends with
// kOutputFailed: an output is written only at the end of a run that succeeded.
int runProgram(int argc, char** argv, int (*dispatch)(const QStringList& arguments));

// Lets through only the toolkit's critical messages, on standard error; its warnings (a
// missing runtime folder and the like) say nothing about the run.
void keepToolkitQuiet();

// Writes text to standard output or standard error as UTF-8.
void printOut(const QString& text);
void printError(const QString& text);

} // namespace ombrel::cli
