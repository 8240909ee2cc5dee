#pragma once

#include "cli_error.h"
#include "command_line.h"

#include "database/database_url.h"
#include "database/serial_counter.h"

#include <QCommandLineOption>
#include <QString>

#include <cstdint>
#include <optional>

namespace ombrel::cli {

class TicketRun;

// --serial-from URL --serial-name NAME, as job, send and render take them: the serials of
// the run come from a counter shared by every station (see database::reserveSerials).
class SharedSerialOptionSet
{
public:
    explicit SharedSerialOptionSet(CommandLine& commandLine);

    // Whether --serial-from was given.
    bool isSet() const;

    // Throws CliError (kBadInput) for a wrong value or combination.
    class SharedSerial read() const;

private:
    CommandLine& command_line_;
    QCommandLineOption serial_from_;
    QCommandLineOption serial_name_;
};

// The block of serials one run takes from a shared counter: reserved once the run's
// tickets are counted and before anything is made, settled at the end of the run.
class SharedSerial
{
public:
    SharedSerial(database::DatabaseUrl url, QString shownUrl, QString name);

    // Takes the block for all of the run's tickets and numbers the run from its first
    // number; a counter that does not exist yet starts at the run's own first number.
    // Throws CliError (kBadInput) naming the database's message.
    void reserve(TicketRun& run);

    // For a run that failed before any ticket left: gives the block back if no later block
    // was taken, or says on standard error which numbers stay unused.
    void giveBack() noexcept;

private:
    database::DatabaseUrl url_;
    QString shown_url_;
    QString name_;
    std::optional<database::SerialBlock> block_;
    std::int64_t step_ = 1;
};

} // namespace ombrel::cli
