#pragma once

#include "background_worker.h"
#include "print_queue_listing.h"
#include "print_queue_settings.h"

#include <QObject>

namespace ombrel::printer {

// Asks a print server for its queues on a worker thread and tells the answer on the
// caller's, so that a window lists queues without waiting for the server.
class PrintQueueLister : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Gives up on a listing under way (within a quarter of a second) and tells nothing more.
    ~PrintQueueLister() override;

    // Returns at once; listed() follows. `server` as PrintQueueSettings::server.
    void list(const QString& server = {}, const PrintQueueTimeouts& timeouts = {});

signals:
    void listed(const ombrel::printer::PrintQueueListing& listing);

private:
    BackgroundWorker worker_;
};

} // namespace ombrel::printer
