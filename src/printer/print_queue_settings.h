#pragma once

#include <QString>

#include <chrono>

namespace ombrel::printer {

// How long the calls to a print server may wait before they give up and say so.
struct PrintQueueTimeouts
{
    // To reach the server.
    std::chrono::milliseconds connect{5000};
    // For the server to answer, or to take more of a job, with nothing moving meanwhile.
    std::chrono::milliseconds silence{30000};
    // Between two looks at a job that is waited for.
    std::chrono::milliseconds poll{250};
};

// Where a job goes through CUPS, and what it is called there.
struct PrintQueueSettings
{
    // The title a job has when it comes from no layout file.
    static constexpr const char* kUntitledJob = "Ombrel ticket";

    // The queue's name, as CUPS lists it.
    QString queue;
    // The print server as "HOST[:PORT]" (a host name, an IPv4 address, an IPv6 address in
    // brackets, or the path of a local socket); empty for the user's default: the
    // CUPS_SERVER environment variable, client.conf, or the scheduler on this machine.
    QString server;
    // The job's title in the queue's records: the layout file's name.
    QString title = QString::fromLatin1(kUntitledJob);
    // Whether the send ends once CUPS has the job (false) or once CUPS reports it
    // completed, aborted or cancelled (true). A held job ends the wait at once.
    bool wait_until_done = false;
    // With wait_until_done: the longest wait for CUPS to report the job done, from when the
    // queue took it; the job then stays in the queue. Zero waits without end.
    std::chrono::milliseconds wait_limit{0};
    PrintQueueTimeouts timeouts;
};

// The title of a merged run in the queue: the layout's title and the record count
// ("guests.txt (4 records)"), so that the queue's list says what the one job holds.
inline QString mergedRunTitle(const QString& title, qint64 records)
{
    return QStringLiteral("%1 (%2)").arg(title, records == 1
                                                    ? QStringLiteral("1 record")
                                                    : QStringLiteral("%1 records").arg(records));
}

} // namespace ombrel::printer
