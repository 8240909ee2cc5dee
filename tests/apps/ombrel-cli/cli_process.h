#pragma once

#include "model/ticket_layout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace ombrel::cli::test {

// What one run of ombrel-cli left.
struct CliRun
{
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
    bool finished = false; // false: it was stopped after the time allowed
};

// Runs ombrel-cli as a script would, with `input` on its standard input. The test's event
// loop keeps running meanwhile, so that printers and servers of the test answer it.
CliRun runCli(const QStringList& arguments, const QByteArray& input = {}, int timeout_ms = 60000);

// Runs `program` so, as a user who may not override file permissions (root included) and
// whose files may grow to at most file_size_limit bytes (below 0: no limit).
CliRun runLimited(const QString& program, const QStringList& arguments, long long file_size_limit);

// The serial numbers a job prints ("N" and six or more digits), in the order of its tickets.
std::vector<int> serialsOf(const QByteArray& job);

// Sets (or, given nullptr, unsets) an environment variable for the programs the test
// starts, and restores it after.
class EnvironmentValue
{
public:
    EnvironmentValue(const char* name, const char* value);
    ~EnvironmentValue();
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// A folder of the test's own for layouts, data and outputs, removed afterwards.
class Scratch
{
public:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Writes bytes to a file in the folder and returns its path.
    QString write(const QString& name, const std::string& bytes) const;
    QString write(const QString& name, const QByteArray& bytes) const;
    // Saves the layout as the window's save button does and returns the file's path.
    QString writeLayout(const QString& name, const model::TicketLayout& layout) const;

private:
    QTemporaryDir dir_;
};

// The bytes of a file, or an empty array when there is none.
QByteArray fileBytes(const QString& path);

// A file of tests/files/data.
QString testDataFile(const char* name);

} // namespace ombrel::cli::test
