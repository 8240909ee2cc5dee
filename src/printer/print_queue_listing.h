#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <vector>

namespace ombrel::printer {

// One queue that a print server knows: a printer, or a pool of printers (a CUPS class),
// which hands each job to the next of its printers that is free.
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
    bool pool = false;   // a class: its jobs go to whichever of its printers is free
    QStringList members; // a pool's printers, by name, as the server lists them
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
// matters, that it is a pool and of how many printers, the default, stopped or refusing
// jobs ("gate-a (pool of 3 printers, default)").
QString queueChoiceText(const PrintQueueInfo& queue);

} // namespace ombrel::printer

Q_DECLARE_METATYPE(ombrel::printer::PrintQueueListing)
