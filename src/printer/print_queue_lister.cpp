/*
 * Runs a server's queue listing on the worker thread and brings the answer back to the lister's
 * thread as listed().
 */
#include "print_queue_lister.h"

#include "print_queue_client.h"

#include <QMetaObject>

namespace ombrel::printer {

PrintQueueLister::~PrintQueueLister() = default;

void PrintQueueLister::list(const QString& server, const PrintQueueTimeouts& timeouts)
{
    PrintQueueSettings settings;
    settings.server = server;
    settings.timeouts = timeouts;
    worker_.post([this, settings](CancelFlag& cancel) {
        const PrintQueueListing listing = PrintQueueClient(settings, &cancel).listQueues();
        // Queued, so listed() is emitted on this object's thread, not the worker's.
        QMetaObject::invokeMethod(
            this, [this, listing] { emit listed(listing); }, Qt::QueuedConnection);
    });
}

} // namespace ombrel::printer
