#include "print_queue_listing.h"

#include <QStringList>

namespace ombrel::printer {

QString queueChoiceText(const PrintQueueInfo& queue)
{
    QString text = queue.name;
    if (!queue.description.isEmpty() && queue.description != queue.name)
        text += QStringLiteral(" \u2014 ") + queue.description;
    QStringList notes;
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
