/*
 * Reads --serial-from and --serial-name into a SharedSerial, which takes a block of serial numbers
 * from a database counter shared by stations and settles it afterwards. The calls go in order:
 * read() checks the options, reserve() runs before the run's passes and renumbers the run from the
 * block, and giveBack() runs for a run that failed. Every database message and URL shown to the
 * user first passes through shownText(), and errors become CliError or usage errors.
 */
#include "shared_serial.h"

#include "ticket_run.h"

#include "database/database_error.h"
#include "merge/shown_text.h"

namespace ombrel::cli {

namespace {

QString databaseMessage(const QString& url, const database::DatabaseError& error)
{
    // The URL given is the shown form kept in SharedSerial, never the parsed one, which may hold a
    // password.
    return QStringLiteral("%1: %2").arg(url,
                                        QString::fromStdString(merge::shownText(error.what())));
}

} // namespace

SharedSerialOptionSet::SharedSerialOptionSet(CommandLine& commandLine)
    : command_line_(commandLine),
      serial_from_("serial-from",
                   "Takes the run's serial numbers from a counter in this database, shared by "
                   "every station that prints the layout: sqlite:PATH or "
                   "postgresql://[user@]host[:port]/dbname. The run reserves its block before "
                   "it prints, so that no two runs print the same number.",
                   "URL"),
      serial_name_("serial-name",
                   "With --serial-from: the counter's name (a new counter starts at "
                   "--serial-start, or the layout's next number).",
                   "NAME")
{
    commandLine.addOption(serial_from_);
    commandLine.addOption(serial_name_);
}

bool SharedSerialOptionSet::isSet() const
{
    return command_line_.isSet(serial_from_);
}

SharedSerial SharedSerialOptionSet::read() const
{
    const QString url = command_line_.value(serial_from_);
    const QString name = command_line_.value(serial_name_);
    // The checks run in a set order: --serial-name without --serial-from is named first. When
    // --serial-from is missing, url is empty and fails the URL check that follows.
    if (command_line_.isSet(serial_name_) && !isSet())
        throw command_line_.usageError(QStringLiteral("--serial-name needs --serial-from"));
    if (!database::isDatabaseUrl(url.toStdString()))
        throw command_line_.usageError(
            QStringLiteral("--serial-from takes a database's URL, sqlite:PATH or "
                           "postgresql://[user@]host[:port]/dbname"));
    if (name.isEmpty())
        throw command_line_.usageError(
            QStringLiteral("--serial-from needs --serial-name, the counter's name"));
    try {
        // The parsed URL serves for connecting, and the shownText() form serves in messages.
        return SharedSerial(database::parseDatabaseUrl(url.toStdString()),
                            QString::fromStdString(merge::shownText(url.toStdString())), name);
    } catch (const database::DatabaseError& error) {
        // Not the URL itself: it may hold a password.
        throw command_line_.usageError(
            QStringLiteral("--serial-from: %1")
                .arg(QString::fromStdString(merge::shownText(error.what()))));
    }
}

SharedSerial::SharedSerial(database::DatabaseUrl url, QString shownUrl, QString name)
    : url_(std::move(url)), shown_url_(std::move(shownUrl)), name_(std::move(name))
{}

void SharedSerial::reserve(TicketRun& run)
{
    // The step is kept so that giveBack() can name the block's last number.
    step_ = run.serial().step;
    try {
        // The block holds one number per ticket of the whole run, counted from the run's next
        // serial in steps of step_.
        block_ = database::reserveSerials(url_, name_.toStdString(), run.serial().next,
                                          run.ticketCount(), step_);
    } catch (const database::DatabaseError& error) {
        throw CliError{
            kBadInput,
            QStringLiteral("serial counter %1: %2").arg(name_, databaseMessage(shown_url_, error))};
    }
    // startSerialAt() reopens the run's merge, so this must come before the run's first pass.
    run.startSerialAt(block_->first);
}

void SharedSerial::giveBack() noexcept
{
    // Without a reservation, or with an empty block (first equal to end), there is nothing to
    // settle.
    if (!block_ || block_->first == block_->end)
        return;
    const database::SerialBlock block = *block_;
    // The block is cleared before the database is asked, so a second call does nothing, whatever
    // the first one's result.
    block_.reset();
    // end lies one step past the last number: first 100, step 5 and three tickets give end 115,
    // shown as "100 to 110".
    const QString numbers = QStringLiteral("%1 to %2").arg(block.first).arg(block.end - step_);
    try {
        // A false answer means the counter has already moved past the block. The numbers are then
        // reported as a gap rather than given back.
        if (database::giveBackSerials(url_, name_.toStdString(), block))
            return;
        printError(QStringLiteral("ombrel-cli: serial counter %1: the numbers %2 were not "
                                  "printed, and a later run took the numbers after them: they "
                                  "stay unused, a gap in the numbering\n")
                       .arg(name_, numbers));
    } catch (const database::DatabaseError& error) {
        // Database errors are caught and reported here, which keeps the noexcept promise. A
        // failure to give back leaves a gap, not an exception.
        printError(QStringLiteral("ombrel-cli: serial counter %1: the numbers %2 were not "
                                  "printed and could not be given back (%3): they stay unused, "
                                  "a gap in the numbering\n")
                       .arg(name_, numbers, databaseMessage(shown_url_, error)));
    }
}

} // namespace ombrel::cli
