#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace ombrel::printer::test_support {

// A CUPS scheduler of the tests' own: cupsd listening on 127.0.0.1 at a free port, with its
// configuration, spool, state and logs in a temporary directory, ended and removed with
// this object. The machine's own scheduler and its socket are never used. Anyone may do
// anything on it, without a password, so that the tests can add and stop queues.
//
// Its queues are raw: their socket backend hands each job's bytes to a listener of the
// test on 127.0.0.1. The queues are administered with the CUPS tools (lpadmin, cupsdisable,
// cupsreject, lpstat), pointed at this scheduler with -h.
//
// Running as root, as CI does, the scheduler runs its backends as the user lp, so the
// temporary directory is handed to lp.
class CupsFixture
{
public:
    CupsFixture() = default;
    ~CupsFixture();

    CupsFixture(const CupsFixture&) = delete;
    CupsFixture& operator=(const CupsFixture&) = delete;

    // Whether the scheduler is installed here (scripts/install-deps installs it).
    static bool schedulerInstalled();

    // Starts cupsd and waits until it answers; false when it does not, with failure() saying
    // why (the scheduler's own words included).
    bool start();
    const QString& failure() const { return failure_; }

    // The scheduler as "127.0.0.1:PORT", for cupsSetServer, CUPS_SERVER or a server setting.
    QString server() const;
    quint16 port() const { return port_; }

    // A raw queue whose jobs go to socket://127.0.0.1:printer_port. A job whose printer
    // refuses the connection is aborted about five seconds later (the backend's one retry)
    // instead of being retried for ever.
    bool addQueue(const QString& name, quint16 printer_port, const QString& description = {});
    // A pool of the queues (a CUPS class), which takes jobs and hands each to the next of
    // its printers that is free.
    bool addPool(const QString& name, const QStringList& members);
    // The queue's error policy (printer-error-policy: abort-job, retry-job,
    // retry-current-job, stop-printer); addQueue's queues abort the job.
    bool setErrorPolicy(const QString& name, const QString& policy);
    bool removeQueue(const QString& name);
    bool setDefaultQueue(const QString& name);
    // Stops the queue: it still takes jobs, and holds them.
    bool stopQueue(const QString& name);
    // Makes the queue refuse new jobs.
    bool refuseJobs(const QString& name);
    // Lets no user print on the queue.
    bool denyEveryone(const QString& name);
    // Cancels every job on the queue.
    bool cancelJobs(const QString& name);

    // The jobs not yet done on the queue, as lpstat lists them ("NAME-ID  user  size  date").
    QString pendingJobs(const QString& name);
    // An attribute of the job in the scheduler's records, as text ("job-name",
    // "document-format-supplied", "copies"); empty when there is no such job or attribute.
    QString jobAttribute(int job_id, const char* name) const;

    // Holds the scheduler still (SIGSTOP) as a busy or far-away server would be: the
    // connections it has not answered wait, new ones are still taken by the system.
    void pause();
    void resume();

    // The end of the scheduler's error log, to explain a failure.
    QString logTail() const;
    // How many lines of the scheduler's error log hold `text`.
    int logLinesWith(const QString& text) const;

private:
    bool writeConfiguration();
    bool waitUntilListening();
    bool tool(const QString& program, const QStringList& arguments, QString* output = nullptr);
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_{QStringLiteral("/tmp/ombrel-cups-XXXXXX")};
    QProcess cupsd_;
    quint16 port_ = 0;
    QString failure_;
};

} // namespace ombrel::printer::test_support
