#pragma once

#include "background_worker.h"
#include "print_queue_report.h"
#include "print_queue_settings.h"
#include "print_route.h"

namespace ombrel::printer {

// The print-queue route: hands the job's bytes unchanged to a CUPS queue, on a worker
// thread, so that a server that is slow or away never holds up the caller's event loop.
// For a program without a window:
//
//     PrintQueueSettings settings;
//     settings.queue = "front-desk";
//     settings.server = "printhost:631";   // or empty for the default server
//     settings.title = "concert.txt";
//     settings.wait_until_done = true;     // until completed, aborted or cancelled
//     PrintQueueRoute route(settings);
//     QObject::connect(&route, &PrintQueueRoute::reported, [](const PrintQueueReport& r) {
//         ... r.result, r.job_id, r.message ...
//     });
//     route.send(job);                     // then run the event loop until finished()
//
// A program that has nothing else to do may call PrintQueueClient(settings).send(job)
// instead, which blocks until the same report is ready.
class PrintQueueRoute : public PrintRoute
{
    Q_OBJECT

public:
    explicit PrintQueueRoute(PrintQueueSettings settings = {}, QObject* parent = nullptr);
    // Gives up on a job still under way (within a quarter of a second) and reports nothing
    // more.
    ~PrintQueueRoute() override;

    // The settings apply to the jobs sent after the change.
    void setSettings(const PrintQueueSettings& settings) { settings_ = settings; }
    const PrintQueueSettings& settings() const { return settings_; }

    // Returns at once: started() now, then progress() as CUPS takes the bytes, and
    // reported() followed by finished() once the job is queued, held or refused (or, with
    // wait_until_done, completed, aborted or cancelled). Jobs go one after the other.
    void send(const model::PrintJob& job) override;
    bool isSending() const override { return jobs_in_hand_ > 0; }

signals:
    // The job's fate in the queue's own terms; comes just before finished().
    void reported(const ombrel::printer::PrintQueueReport& report);

private:
    void deliver(const PrintQueueReport& report, const model::PrintJob& job);

    PrintQueueSettings settings_;
    int jobs_in_hand_ = 0;
    // Last, so that its thread ends before the rest of this object goes.
    BackgroundWorker worker_;
};

} // namespace ombrel::printer
