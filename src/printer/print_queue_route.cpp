#include "print_queue_route.h"

#include "print_queue_client.h"

#include <QMetaObject>

namespace ombrel::printer {

PrintQueueRoute::PrintQueueRoute(PrintQueueSettings settings, QObject* parent)
    : PrintRoute(parent), settings_(std::move(settings))
{}

PrintQueueRoute::~PrintQueueRoute() = default;

void PrintQueueRoute::send(const model::PrintJob& job)
{
    ++jobs_in_hand_;
    emit started();
    // The worker reads a copy of the job, which shares its pieces with the caller's; the
    // results come back to this object's thread as queued calls, which are dropped if this
    // object goes first.
    worker_.post([this, job, settings = settings_](CancelFlag& cancel) {
        const auto progress = [this](qint64 bytes_sent, qint64 bytes_total) {
            QMetaObject::invokeMethod(
                this,
                [this, bytes_sent, bytes_total] { emit this->progress(bytes_sent, bytes_total); },
                Qt::QueuedConnection);
        };
        const PrintQueueReport report = PrintQueueClient(settings, &cancel).send(job, progress);
        QMetaObject::invokeMethod(
            this, [this, report, job] { deliver(report, job); }, Qt::QueuedConnection);
    });
}

void PrintQueueRoute::deliver(const PrintQueueReport& report, const model::PrintJob& job)
{
    --jobs_in_hand_;
    emit reported(report);
    emit finished(jobOutcomeOf(report, job));
}

} // namespace ombrel::printer
