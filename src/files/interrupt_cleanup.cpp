#include "interrupt_cleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <sched.h>
#include <unistd.h>

namespace ombrel::files {

struct InterruptCleanup::Entry
{
    std::string path;
    Entry* previous = nullptr;
    Entry* next = nullptr;
};

namespace {

// A signal may arrive while the list is being changed. The handler only walks the list
// when nobody changes it; otherwise it leaves the cleanup to the change in progress, which
// does it when it is done.
enum State : int
{
    kIdle,
    kChanging,
    kCleaning,
    kChangingWithSignal,
};

std::atomic<int> state{kIdle};
std::atomic<int> pending_signal{0};
std::mutex changes; // one change at a time across threads
InterruptCleanup::Entry* head = nullptr;

void removeListedFiles()
{
    for (const InterruptCleanup::Entry* entry = head; entry != nullptr; entry = entry->next)
        unlink(entry->path.c_str());
}

[[noreturn]] void endAsSignalWould(int signal_number)
{
    // The handler runs with its signal blocked: unblocked, the signal raised again ends the
    // program as it would have without the handler.
    std::signal(signal_number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    std::raise(signal_number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    _exit(128 + signal_number);
}

void onSignal(int signal_number)
{
    // The handler may run on any of the program's threads while another changes the list:
    // it tries again until it either cleans up itself or has handed the signal to a change.
    for (;;) {
        int expected = kIdle;
        if (state.compare_exchange_strong(expected, kCleaning)) {
            removeListedFiles();
            endAsSignalWould(signal_number);
        }
        if (expected != kChanging)
            return; // another thread is cleaning up already, or will, and ends the program
        pending_signal = signal_number;
        if (state.compare_exchange_strong(expected, kChangingWithSignal))
            return;
        // The change ended in between: look again.
    }
}

// Holds the list for one change.
class Change
{
public:
    Change() : lock_(changes)
    {
        int expected = kIdle;
        while (!state.compare_exchange_weak(expected, kChanging)) {
            // A handler on another thread is cleaning up and ends the program.
            expected = kIdle;
            sched_yield();
        }
    }
    ~Change()
    {
        int expected = kChanging;
        if (!state.compare_exchange_strong(expected, kIdle)) {
            state = kCleaning;
            removeListedFiles();
            endAsSignalWould(pending_signal);
        }
    }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

private:
    std::lock_guard<std::mutex> lock_;
};

} // namespace

void InterruptCleanup::install()
{
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM}) {
        struct sigaction old = {};
        // A signal the caller's parent ignores (a background job's SIGINT) stays ignored.
        if (sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        sigaction(signal_number, &action, nullptr);
    }
}

namespace {

void pushFront(InterruptCleanup::Entry* entry)
{
    entry->next = head;
    if (head != nullptr)
        head->previous = entry;
    head = entry;
}

} // namespace

int InterruptCleanup::createListed(std::string& path_template, int flags, Entry*& entry)
{
    auto* created = new Entry;
    int fd = -1;
    {
        // Created while the list is held: a signal now is handled when the change ends,
        // and then the new file is on the list it removes.
        const Change change;
        fd = mkostemp(path_template.data(), flags);
        if (fd >= 0) {
            created->path = path_template;
            pushFront(created);
        }
    }
    if (fd < 0) {
        const int error_number = errno;
        delete created;
        errno = error_number;
        return -1;
    }
    entry = created;
    return fd;
}

void InterruptCleanup::remove(Entry* entry)
{
    if (entry == nullptr)
        return;
    {
        const Change change;
        if (entry->previous != nullptr)
            entry->previous->next = entry->next;
        else
            head = entry->next;
        if (entry->next != nullptr)
            entry->next->previous = entry->previous;
    }
    delete entry;
}

} // namespace ombrel::files
