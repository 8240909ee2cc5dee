#pragma once

#include "cancel_flag.h"
#include "cups_library.h"
#include "print_queue_settings.h"

#include <QString>

#include <chrono>

namespace ombrel::printer {

// One connection to a print server, for the calls of the thread that opened it. Every wait
// of those calls ends when the server stays silent longer than the timeouts allow or when
// the cancel flag is raised. libcups keeps its server and password prompt per thread: the
// opening thread's are set here, the server to the one asked for and the prompt to none,
// so that a server that wants a password refuses instead of asking on a terminal.
class CupsConnection
{
public:
    // `server` as PrintQueueSettings::server; empty for the default. `cancel` may be null.
    CupsConnection(const QString& server, const PrintQueueTimeouts& timeouts, CancelFlag* cancel);
    ~CupsConnection();

    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    bool connected() const { return http_ != nullptr; }
    http_t* http() const { return http_; }
    // Why there is no connection, in words for the user.
    const QString& failure() const { return failure_; }
    // The server in words for the user: "HOST:PORT", or this machine's scheduler.
    const QString& serverName() const { return server_name_; }

    // Sends an IPP request and returns the server's answer (which the caller frees with
    // ippDelete), or null with cupsLastError() and waitFailure() saying why.
    ipp_t* request(ipp_t* request, const char* resource);

    // Starts the silence clock anew, as bytes move.
    void moving();
    // Why the last wait gave up early, in words for the user; empty if none did.
    QString waitFailure() const;
    bool cancelled() const { return cancel_ && cancel_->raised(); }

private:
    static int keepWaiting(http_t* http, void* self);
    bool keepWaiting();

    http_t* http_ = nullptr;
    PrintQueueTimeouts timeouts_;
    CancelFlag* cancel_;
    QString failure_;
    QString server_name_;
    std::chrono::steady_clock::time_point silent_since_;
    std::chrono::steady_clock::time_point last_tick_;
    bool gave_up_ = false;
};

} // namespace ombrel::printer
