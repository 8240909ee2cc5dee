#pragma once

#include <atomic>
#include <string>

namespace ombrel::editor {

// What a piece of work done off the window thread shares with the window: how far it is,
// whether the user cancelled it, and whether it has ended.
struct WorkProgress
{
    std::atomic<int> percent{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    // Why the work stopped before its end, in plain words; read only once `done` is set.
    std::string failure;

    bool wanted() const { return !cancelled.load(std::memory_order_relaxed); }
};

} // namespace ombrel::editor
