#pragma once

#include <atomic>

namespace ombrel::printer {

// A flag that one thread raises to make a blocking call on another thread give up. The
// print server calls look at it between their waits, a quarter of a second apart at most.
class CancelFlag
{
public:
    void raise() { std::atomic_ref<int>(value_).store(1); }
    bool raised() const { return std::atomic_ref<int>(value_).load() != 0; }

    // The same flag for libcups' connect, which reads an int while it waits.
    int* forConnect() { return &value_; }

private:
    alignas(std::atomic_ref<int>::required_alignment) mutable int value_ = 0;
};

} // namespace ombrel::printer
