#pragma once

#include "cancel_flag.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ombrel::printer {

// Runs blocking calls one after the other on a thread of its own, so that the thread that
// posts them (the window's) never waits for a print server. A task delivers its result
// itself, for instance with a queued QMetaObject::invokeMethod on the object that owns
// this worker: that object outlives the thread, which ends in this destructor.
class BackgroundWorker
{
public:
    // The task learns through the flag that the worker is being taken down.
    using Task = std::function<void(CancelFlag& cancel)>;

    BackgroundWorker() = default;
    // Drops the tasks not begun, raises the flag of the one running and waits for it, which
    // gives up within a quarter of a second.
    ~BackgroundWorker();

    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Queues the task; the thread starts with the first one.
    void post(Task task);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    CancelFlag cancel_;
    std::thread thread_;
};

} // namespace ombrel::printer
