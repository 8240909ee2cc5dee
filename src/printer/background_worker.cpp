/*
 * Runs posted tasks in order on one thread, started by the first post; the destructor empties the
 * queue, sets stopping_ and raises the cancel flag, then wakes and joins the thread.
 */
#include "background_worker.h"

namespace ombrel::printer {

BackgroundWorker::~BackgroundWorker()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    cancel_.raise();
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void BackgroundWorker::post(Task task)
{
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void BackgroundWorker::run()
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // Stopping is checked before the queue, so once the destructor has begun no further
            // task starts.
            if (stopping_)
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task(cancel_);
    }
}

} // namespace ombrel::printer
