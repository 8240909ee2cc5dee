/*
 * Runs a private CUPS scheduler for tests from a temporary directory, listening on a loopback port
 * picked at start, and drives it with the usual command-line tools and one IPP request. start()
 * must come first: it finds cupsd, writes cups-files.conf and cupsd.conf with the chosen port,
 * launches the scheduler in the foreground and polls until the port accepts connections. Every
 * administration call then runs a tool pointed at server() through -h, and each failing step
 * leaves its reason in failure_. pause() and resume() stop and continue the process with signals,
 * and the destructor resumes it before terminating so that a stopped scheduler can still end.
 */
#include "cups_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cups/cups.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace ombrel::printer::test_support {

namespace {

// The start limit bounds both waitForStarted and the listening poll; the tool limit bounds each
// tool process and the IPP connection.
constexpr int kStartTimeoutMs = 20000;
constexpr int kToolTimeoutMs = 30000;

// Returns the executable's full path, trying PATH first and then the fixed system directories, or
// an empty string when neither has it, which callers turn into a failure message.
QString program(const QString& name)
{
    // The administration tools live in sbin, which a user's PATH may lack.
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            name,
            {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin")});
    return found;
}

// Listening on port 0 lets the system choose an unused port; the probe closes when it goes out of
// scope, leaving that port for the scheduler to bind.
quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// True only when the file opens, any old content is cut away and every UTF-8 byte of the text is
// written.
bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

// Hands the tree to the user lp, as whom the scheduler runs its backends and which must
// read the spooled jobs.
bool handToLp(const QString& root)
{
    // Without both a user and a group named lp nothing is changed and the hand-over counts as
    // failed.
    const passwd* user = getpwnam("lp");
    const group* lp_group = getgrnam("lp");
    if (!user || !lp_group)
        return false;
    // The root and then every entry below it, hidden ones included, are handed over. The chown
    // call comes before the && handed, so a failure does not cut short later calls; the result is
    // false if any single chown failed.
    bool handed = ::chown(QFile::encodeName(root).constData(), user->pw_uid, lp_group->gr_gid) == 0;
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QByteArray name = QFile::encodeName(entries.next());
        handed = ::chown(name.constData(), user->pw_uid, lp_group->gr_gid) == 0 && handed;
    }
    return handed;
}

} // namespace

// Nothing to do when the scheduler never started or has already ended. A process stopped by
// pause() would not act on SIGTERM, so it is continued first; after 10 s without exit it is killed
// and waited on for up to 5 s more.
CupsFixture::~CupsFixture()
{
    if (cupsd_.state() == QProcess::NotRunning)
        return;
    resume();
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
        cupsd_.kill();
        cupsd_.waitForFinished(5000);
    }
}

bool CupsFixture::schedulerInstalled()
{
    return !program(QStringLiteral("cupsd")).isEmpty();
}

// The order matters: the port must be chosen before the configuration is written, because
// cupsd.conf names it, and the process must be running before the listening poll can tell a crash
// from a slow start.
bool CupsFixture::start()
{
    const QString cupsd = program(QStringLiteral("cupsd"));
    if (cupsd.isEmpty()) {
        failure_ = QStringLiteral("cupsd is not installed (scripts/install-deps installs it)");
        return false;
    }
    if (!dir_.isValid()) {
        failure_ =
            QStringLiteral("no temporary directory for the scheduler: %1").arg(dir_.errorString());
        return false;
    }
    port_ = freeLoopbackPort();
    if (!writeConfiguration())
        return false;

    cupsd_.setProgram(cupsd);
    // -f keeps cupsd in the foreground so QProcess owns it; -c and -s name the two configuration
    // files written into the temporary directory.
    cupsd_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"),
                         path(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                         path(QStringLiteral("cups-files.conf"))});
    // Merged output lets a crash report show everything cupsd printed through a single readAll().
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // A test program that dies takes its scheduler with it.
    cupsd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    cupsd_.start();
    if (!cupsd_.waitForStarted(kStartTimeoutMs)) {
        failure_ = QStringLiteral("cupsd did not start: %1").arg(cupsd_.errorString());
        return false;
    }
    return waitUntilListening();
}

// The host and port handed to every tool after -h.
QString CupsFixture::server() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

bool CupsFixture::writeConfiguration()
{
    // All paths in both files are built from this one directory, so every scheduler instance
    // writes only below its own root.
    const QString root = dir_.path();
    for (const char* sub : {"spool/tmp", "cache", "state", "log"}) {
        if (!QDir(root).mkpath(QString::fromLatin1(sub))) {
            failure_ = QStringLiteral("cannot make %1 in %2").arg(QString::fromLatin1(sub), root);
            return false;
        }
    }
    // Decides both the User/Group lines and the hand-over of the tree to lp further down.
    const bool as_root = ::geteuid() == 0;
    // The backends and the type rules are the system's; everything the scheduler writes
    // stays in the temporary directory.
    QString files = QStringLiteral("ServerRoot %1\n"
                                   "RequestRoot %1/spool\n"
                                   "TempDir %1/spool/tmp\n"
                                   "CacheDir %1/cache\n"
                                   "StateDir %1/state\n"
                                   "AccessLog %1/log/access_log\n"
                                   "ErrorLog %1/log/error_log\n"
                                   "PageLog %1/log/page_log\n"
                                   "Printcap %1/printcap\n"
                                   "ServerBin /usr/lib/cups\n"
                                   "DataDir /usr/share/cups\n"
                                   "DocumentRoot /usr/share/cups/doc-root\n"
                                   "FileDevice No\n")
                        .arg(root);
    // cupsd refuses to run its backends as root.
    if (as_root)
        files += QStringLiteral("User lp\nGroup lp\nSystemGroup root\n");
    // The scheduler listens only on the chosen loopback port, advertises nothing, has no web
    // interface, and by default needs no authentication or encryption. Job history is kept while
    // job files are not, so a finished job's attributes can still be asked for. The closed policy
    // is the one denyEveryone() puts on a queue.
    const QString scheduler = QStringLiteral("Listen 127.0.0.1:%1\n"
                                             "LogLevel info\n"
                                             "Browsing No\n"
                                             "BrowseLocalProtocols none\n"
                                             "WebInterface No\n"
                                             "DefaultAuthType None\n"
                                             "DefaultEncryption Never\n"
                                             "PreserveJobFiles No\n"
                                             "PreserveJobHistory Yes\n"
                                             "<Location />\n"
                                             "  Order allow,deny\n"
                                             "  Allow all\n"
                                             "</Location>\n"
                                             "<Policy default>\n"
                                             "  <Limit All>\n"
                                             "    AuthType None\n"
                                             "    Order allow,deny\n"
                                             "    Allow all\n"
                                             "  </Limit>\n"
                                             "</Policy>\n"
                                             // A policy that asks for a password
                                             // that no user has. (The scheduler lets
                                             // every loopback address in, so denying
                                             // addresses would not do.)
                                             "<Policy closed>\n"
                                             "  <Limit Create-Job Print-Job Print-URI "
                                             "Validate-Job Send-Document Send-URI>\n"
                                             "    AuthType Basic\n"
                                             "    Require user ombrel-nobody\n"
                                             "    Order deny,allow\n"
                                             "  </Limit>\n"
                                             "  <Limit All>\n"
                                             "    AuthType None\n"
                                             "    Order allow,deny\n"
                                             "    Allow all\n"
                                             "  </Limit>\n"
                                             "</Policy>\n")
                                  .arg(port_);
    // The two files are written in turn; if the first fails the second is not attempted.
    if (!writeFile(path(QStringLiteral("cups-files.conf")), files) ||
        !writeFile(path(QStringLiteral("cupsd.conf")), scheduler)) {
        failure_ = QStringLiteral("cannot write the scheduler's configuration in %1").arg(root);
        return false;
    }
    // Owner may write; group and others may read and enter, so the scheduler's lp processes can
    // reach the tree even before it is handed over.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther);
    // Only when running as root, matching the User lp line added to cups-files.conf.
    if (as_root && !handToLp(root)) {
        failure_ = QStringLiteral("cannot hand %1 to the user lp").arg(root);
        return false;
    }
    return true;
}

// Each round checks that cupsd still runs, tries a connection for up to 200 ms, then sleeps 100
// ms. Only 100 ms is counted per round, so with 20000 ms the loop makes up to 200 rounds and may
// take about three times that long in real time.
bool CupsFixture::waitUntilListening()
{
    for (int waited = 0; waited < kStartTimeoutMs; waited += 100) {
        if (cupsd_.state() == QProcess::NotRunning) {
            // An early exit is reported with the exit code, everything the process printed and the
            // last lines of its error log.
            failure_ = QStringLiteral("cupsd ended at once (exit code %1): %2\n%3")
                           .arg(cupsd_.exitCode())
                           .arg(QString::fromLocal8Bit(cupsd_.readAll()), logTail());
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(100);
    }
    failure_ = QStringLiteral("cupsd did not listen on %1 within %2 ms\n%3")
                   .arg(server())
                   .arg(kStartTimeoutMs)
                   .arg(logTail());
    return false;
}

// -E enables the queue and lets it accept jobs; -D is added only for a non-empty description.
bool CupsFixture::addQueue(const QString& name, quint16 printer_port, const QString& description)
{
    // contimeout ends the backend's connection attempts after its first retry; the error
    // policy then aborts the job instead of stopping the queue.
    QStringList arguments{
        QStringLiteral("-p"),
        name,
        QStringLiteral("-E"),
        QStringLiteral("-v"),
        QStringLiteral("socket://127.0.0.1:%1/?contimeout=1&snmp=false").arg(printer_port),
        QStringLiteral("-o"),
        QStringLiteral("printer-error-policy=abort-job")};
    if (!description.isEmpty())
        arguments << QStringLiteral("-D") << description;
    return tool(QStringLiteral("lpadmin"), arguments);
}

// Each member joins the class named by name in turn, and the first failing lpadmin stops the loop
// and leaves its message in failure_.
bool CupsFixture::addPool(const QString& name, const QStringList& members)
{
    for (const QString& member : members)
        if (!tool(QStringLiteral("lpadmin"),
                  {QStringLiteral("-p"), member, QStringLiteral("-c"), name}))
            return false;
    // A new class neither prints nor takes jobs until told to.
    return tool(QStringLiteral("cupsenable"), {name}) && tool(QStringLiteral("cupsaccept"), {name});
}

// policy is appended unchecked to the printer-error-policy option.
bool CupsFixture::setErrorPolicy(const QString& name, const QString& policy)
{
    return tool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-o"),
                                            QStringLiteral("printer-error-policy=") + policy});
}

// -x deletes the queue named.
bool CupsFixture::removeQueue(const QString& name)
{
    return tool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

// -d makes the named queue the scheduler's default destination.
bool CupsFixture::setDefaultQueue(const QString& name)
{
    return tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

// Stops the queue from printing; jobs can still be queued to it.
bool CupsFixture::stopQueue(const QString& name)
{
    return tool(QStringLiteral("cupsdisable"), {name});
}

// The queue stays enabled but rejects new jobs.
bool CupsFixture::refuseJobs(const QString& name)
{
    return tool(QStringLiteral("cupsreject"), {name});
}

bool CupsFixture::denyEveryone(const QString& name)
{
    // A list of allowed users would not do: the scheduler lets root print regardless.
    return tool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-o"),
                                            QStringLiteral("printer-op-policy=closed")});
}

// -a cancels every job on the named queue.
bool CupsFixture::cancelJobs(const QString& name)
{
    return tool(QStringLiteral("cancel"), {QStringLiteral("-a"), name});
}

// Returns lpstat's output whether or not the call succeeded; on failure failure_ is set as well
// and the text holds what lpstat printed.
QString CupsFixture::pendingJobs(const QString& name)
{
    QString output;
    tool(QStringLiteral("lpstat"), {QStringLiteral("-o"), name}, &output);
    return output;
}

// Returns the attribute's value as text, or an empty string when the connection fails, no response
// arrives or the job has no such attribute. IPP_TAG_ZERO matches the attribute whatever its value
// type, and values longer than the 1024-byte buffer are truncated.
QString CupsFixture::jobAttribute(int job_id, const char* name) const
{
    // Asked on a connection of its own, so that the calling thread's libcups settings are
    // left alone.
    http_t* http = httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1,
                                kToolTimeoutMs, nullptr);
    if (!http)
        return QString();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", port_,
                     "/jobs/%d", job_id);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ipp_t* response = cupsDoRequest(http, request, "/jobs/");
    ipp_attribute_t* attribute =
        response ? ippFindAttribute(response, name, IPP_TAG_ZERO) : nullptr;
    char value[1024] = "";
    if (attribute)
        ippAttributeString(attribute, value, sizeof(value));
    ippDelete(response);
    httpClose(http);
    return QString::fromUtf8(value);
}

// SIGSTOP freezes the scheduler without ending it; it stays frozen until resume() or the
// destructor sends SIGCONT.
void CupsFixture::pause()
{
    if (cupsd_.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(cupsd_.processId()), SIGSTOP);
}

void CupsFixture::resume()
{
    if (cupsd_.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(cupsd_.processId()), SIGCONT);
}

// Returns at most the last 30 lines of the error log, or a fixed note when there is none; e.g. 100
// split pieces give pieces 70 to 99. A trailing newline counts as one empty piece among the 30.
QString CupsFixture::logTail() const
{
    QFile log(dir_.filePath(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly))
        return QStringLiteral("(no scheduler log)");
    const QList<QByteArray> lines = log.readAll().split('\n');
    return QString::fromLocal8Bit(lines.mid(std::max<qsizetype>(0, lines.size() - 30)).join('\n'));
}

// Counts log lines that contain the text's UTF-8 bytes, line by line, and returns 0 when no log
// exists yet.
int CupsFixture::logLinesWith(const QString& text) const
{
    QFile log(dir_.filePath(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray wanted = text.toUtf8();
    int lines = 0;
    while (!log.atEnd())
        lines += log.readLine().contains(wanted) ? 1 : 0;
    return lines;
}

// The tool always gets -h server() before its own arguments, so it talks only to this scheduler. A
// timeout, a crash or a non-zero exit code all count as failure, and failure_ then holds the
// command line and the tool's own trimmed output.
bool CupsFixture::tool(const QString& name, const QStringList& arguments, QString* output)
{
    const QString executable = program(name);
    if (executable.isEmpty()) {
        failure_ =
            QStringLiteral("%1 is not installed (scripts/install-deps installs it)").arg(name);
        return false;
    }
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(executable, QStringList{QStringLiteral("-h"), server()} + arguments);
    const bool finished = run.waitForFinished(kToolTimeoutMs);
    const QString said = QString::fromLocal8Bit(run.readAll());
    // Whatever the tool printed is handed back even when the call failed.
    if (output)
        *output = said;
    if (!finished || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        failure_ = QStringLiteral("%1 %2 failed: %3")
                       .arg(name, arguments.join(QLatin1Char(' ')), said.trimmed());
        return false;
    }
    return true;
}

} // namespace ombrel::printer::test_support
