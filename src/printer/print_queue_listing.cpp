/*
 * Builds the one-line text for a queue in a choice list, adding parenthesised notes only for what
 * sets the queue apart.
 */
#include "print_queue_listing.h"

#include <QStringList>

namespace ombrel::printer {

namespace {

// Words for a pool's size by its member count: 0 gives "pool without printers", 3 gives "pool of 3
// printers".
QString poolText(qsizetype printers)
{
    if (printers == 0)
        return QStringLiteral("pool without printers");
    if (printers == 1)
        return QStringLiteral("pool of 1 printer");
    return QStringLiteral("pool of %1 printers").arg(printers);
}

} // namespace

QString queueChoiceText(const PrintQueueInfo& queue)
{
    QString text = queue.name;
    // A description equal to the name would only repeat it, so it is left out.
    if (!queue.description.isEmpty() && queue.description != queue.name)
        text += QStringLiteral(" \u2014 ") + queue.description;
    QStringList notes;
    if (queue.pool)
        notes << poolText(queue.members.size());
    if (queue.is_default)
        notes << QStringLiteral("default");
    if (queue.state == PrintQueueInfo::State::Stopped)
        notes << QStringLiteral("stopped: jobs wait");
    if (!queue.accepting)
        notes << QStringLiteral("refuses jobs");
    if (!notes.isEmpty())
        text += QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

} // namespace ombrel::printer
