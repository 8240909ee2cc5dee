/*
 * Turns the outcome of a network print job into a sentence for the user. networkOutcomeText picks
 * an opening by how the writer ended. For every ending but a whole job, it appends howFar's
 * account of the bytes and tickets that got out. Counts are grouped in US English whatever the
 * system locale.
 */
#include "network_outcome_text.h"

#include <QLocale>

namespace ombrel::printer {

namespace {

QString tickets(qint64 count)
{
    // Singular only for exactly one; zero reads "0 tickets".
    return count == 1 ? QStringLiteral("1 ticket")
                      : QStringLiteral("%1 tickets").arg(countText(count));
}

// How far a cut job got.
QString howFar(const JobOutcome& outcome)
{
    // Three cases by bytes sent: none, all, or some. The last reports its counts as upper bounds.
    if (outcome.bytes_sent == 0)
        return QStringLiteral(
                   "none of its %1 bytes reached the printer, so none of its %2 printed.")
            .arg(countText(outcome.bytes_total), tickets(outcome.tickets_total));
    // The >= test also takes a bytes_sent above bytes_total as all sent.
    if (outcome.bytes_sent >= outcome.bytes_total)
        return QStringLiteral("all %1 bytes went out, but the printer did not acknowledge the "
                              "last of them, so it cannot be known whether all %2 printed, and "
                              "the last ones may print broken or not at all.")
            .arg(countText(outcome.bytes_total), tickets(outcome.tickets_total));
    return QStringLiteral("at most %1 of %2 bytes reached the printer, that is at most %3 of %4 "
                          "whole. The rest did not go out, and the last ticket it began may "
                          "print broken.")
        .arg(countText(outcome.bytes_sent), countText(outcome.bytes_total),
             countText(outcome.tickets_sent), tickets(outcome.tickets_total));
}

} // namespace

QString countText(qint64 count)
{
    // A fixed locale gives comma grouping, e.g. 1234567 becomes 1,234,567.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count);
}

QString secondsText(int milliseconds)
{
    // Rounds up to whole seconds: 1500 ms gives 2, 1 ms gives 1, and 0 gives "0 seconds".
    const int seconds = (milliseconds + 999) / 1000;
    return seconds == 1 ? QStringLiteral("1 second")
                        : QStringLiteral("%1 seconds").arg(countText(seconds));
}

QString networkOutcomeText(const JobOutcome& outcome, PrintJobWriter::Ending ending, int stall_ms)
{
    using Ending = PrintJobWriter::Ending;
    switch (ending) {
    case Ending::Whole:
        return QStringLiteral("The printer took the whole job: %1, %2 bytes.")
            .arg(tickets(outcome.tickets_total), countText(outcome.bytes_total));
    case Ending::ConnectionEnded:
        return QStringLiteral("The connection to the printer ended during the job: ") +
               howFar(outcome);
    case Ending::StoppedOnPurpose:
        return QStringLiteral("The job was stopped on purpose and the printer gets nothing more "
                              "of it: ") +
               howFar(outcome);
    case Ending::Stalled:
        return QStringLiteral("The printer took nothing for %1, so the job was stopped: ")
                   .arg(secondsText(stall_ms)) +
               howFar(outcome);
    }
    // Reached only for a value outside the enumerators, since every named ending returns above.
    return {};
}

} // namespace ombrel::printer
