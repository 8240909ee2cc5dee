#pragma once

#include <QMetaType>
#include <QString>

#include <vector>

namespace ombrel::printer {

// One queue that a print server knows.
struct PrintQueueInfo
{
    enum class State
    {
        Idle,
        Processing,
        Stopped, // jobs wait until the queue is started again
    };

    QString name;
    QString description; // the queue's own words about itself; may be empty
    State state = State::Idle;
    bool accepting = true; // false when the queue refuses new jobs
    bool is_default = false;
};

// The queues of a print server, the default queue first, or why they could not be had.
struct PrintQueueListing
{
    QString server; // the server asked, in words for the user
    std::vector<PrintQueueInfo> queues;
    QString failure; // empty when the server answered

    bool answered() const { return failure.isEmpty(); }
};

// The queue as a line in a list to choose from: its name, its description and, where it
// matters, that it is the default, stopped or refusing jobs.
QString queueChoiceText(const PrintQueueInfo& queue);

} // namespace ombrel::printer

Q_DECLARE_METATYPE(ombrel::printer::PrintQueueListing)
