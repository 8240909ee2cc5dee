/*
 * Sends print jobs to a CUPS server over IPP and lists the server's queues, each call on a
 * CupsConnection of its own. A send checks the queue name and the job, connects, creates the job
 * with Create-Job, then streams the job's parts as one raw document in slices. The cancel flag is
 * looked at between slices and poll steps. A failed stream withdraws the job on a second
 * connection; a finished one is checked for a stopped queue and, when the settings ask, followed
 * by polling the job's and the queue's attributes until the job settles. Listing asks
 * CUPS-Get-Printers, splits the answer into queues and moves the default one to the front.
 */
#include "print_queue_client.h"

#include "cups_connection.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <thread>

namespace ombrel::printer {

namespace {

using Result = PrintQueueReport::Result;

// A piece of the job goes over in slices of this size, so that progress is told and the
// cancel flag is looked at while a large graphic goes out.
constexpr std::size_t kSliceBytes = 1 << 20;

// Frees an IPP answer through the same cups() table that made it, so every early return of an
// IppResponse releases it.
struct IppDelete
{
    void operator()(ipp_t* ipp) const { cups().ippDelete(ipp); }
};
using IppResponse = std::unique_ptr<ipp_t, IppDelete>;

// A null C string becomes an empty QString, so a missing attribute or error string reads as empty
// rather than failing.
QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// A server's message without its closing full stop, to be set inside a sentence.
QString clause(QString message)
{
    // Trimmed before the dots are cut, so a trailing space does not shield them: "Printer busy. "
    // becomes "Printer busy", and "Wait..." becomes "Wait".
    message = message.trimmed();
    while (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    return message;
}

QString lastError()
{
    // Reads the status of the most recent CUPS request, so callers must take it before sending
    // another request.
    return clause(text(cups().cupsLastErrorString()));
}

QString sizeText(qint64 bytes)
{
    // C locale, SI units, one decimal: 1500000 bytes reads "1.5 MB" whatever the user's locale.
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QByteArray queueUri(const QByteArray& queue)
{
    // The queue is picked by the path "/printers/<queue>"; HTTP_URI_CODING_ALL percent-codes a
    // name with spaces or other reserved characters.
    char uri[HTTP_MAX_URI];
    cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost",
                            cups().ippPort(), "/printers/%s", queue.constData());
    return uri;
}

// A null uri_name leaves out the target URI, as CUPS-Get-Printers needs; requesting-user-name is
// added to every request.
ipp_t* newRequest(ipp_op_t operation, const char* uri_name, const QByteArray& uri)
{
    ipp_t* request = cups().ippNewRequest(operation);
    if (uri_name)
        cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uri_name, nullptr,
                            uri.constData());
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        cups().cupsUser());
    return request;
}

// N is taken from the array itself, so the count handed to CUPS always matches the names given.
template <std::size_t N> void requestAttributes(ipp_t* request, const char* const (&names)[N])
{
    cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                         static_cast<int>(N), nullptr, names);
}

bool succeeded(const IppResponse& response)
{
    // Success is a present answer whose status lies at or below IPP_STATUS_OK_EVENTS_COMPLETE, the
    // end of IPP's successful range, so "ok but ignored or substituted" also counts.
    return response && cups().cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

QString stringOf(ipp_t* response, const char* name)
{
    ipp_attribute_t* attribute = cups().ippFindAttribute(response, name, IPP_TAG_ZERO);
    // IPP_TAG_ZERO matches the attribute whatever its value type; only the first value is read.
    return attribute ? text(cups().ippGetString(attribute, 0, nullptr)) : QString();
}

int integerOf(ipp_t* response, const char* name)
{
    ipp_attribute_t* attribute = cups().ippFindAttribute(response, name, IPP_TAG_ZERO);
    // A missing attribute reads as 0; createJob treats a job id of 0 as no job.
    return attribute ? cups().ippGetInteger(attribute, 0) : 0;
}

QStringList keywordsOf(ipp_t* response, const char* name)
{
    QStringList keywords;
    ipp_attribute_t* attribute = cups().ippFindAttribute(response, name, IPP_TAG_ZERO);
    // A null attribute ends the loop before it starts, giving an empty list.
    for (int i = 0; attribute && i < cups().ippGetCount(attribute); ++i)
        keywords << text(cups().ippGetString(attribute, i, nullptr));
    return keywords;
}

// Why a request found no answer or a refusal, as the result it stands for.
Result refusalOf(ipp_status_t status, const CupsConnection& connection)
{
    // Maps the IPP status of a failed request to a result. Any status not listed is a plain
    // failure, unless the connection itself recorded a wait failure, in which case the server is
    // taken to have stopped answering.
    switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
        return Result::UnknownQueue;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return Result::NotAccepting;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return Result::NotAllowed;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return Result::NoServer;
    default:
        return connection.waitFailure().isEmpty() ? Result::Failed : Result::NoServer;
    }
}

QString refusalText(Result result, const QString& queue, const CupsConnection& connection)
{
    // The NotAllowed, NoServer and default texts read lastError, so this must run right after the
    // refused request, as createJob does.
    const QString& server = connection.serverName();
    switch (result) {
    case Result::UnknownQueue:
        return QStringLiteral("The print server at %1 has no queue named %2.")
            .arg(server, quoted(queue));
    case Result::NotAccepting:
        return QStringLiteral("The queue %1 at %2 does not accept new jobs now.")
            .arg(quoted(queue), server);
    case Result::NotAllowed:
        return QStringLiteral("The print server at %1 does not allow the user \"%2\" to print "
                              "on %3: %4.")
            .arg(server, text(cups().cupsUser()), quoted(queue), lastError());
    case Result::NoServer:
        return QStringLiteral("The print server at %1 stopped answering: %2.")
            .arg(server,
                 connection.waitFailure().isEmpty() ? lastError() : connection.waitFailure());
    default:
        return QStringLiteral("The print server at %1 did not take the job for %2: %3.")
            .arg(server, quoted(queue), lastError());
    }
}

// Where a job stands, as the server tells it.
struct JobLook
{
    // False when the request failed; the other fields then keep their defaults and must not be
    // read as the job's state.
    bool answered = false;
    int state = 0; // ipp_jstate_t
    QStringList reasons;
    QString message; // the last thing the queue said while it worked on the job
};

JobLook lookAtJob(CupsConnection& connection, int job_id)
{
    char uri[HTTP_MAX_URI];
    cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost",
                            cups().ippPort(), "/jobs/%d", job_id);
    ipp_t* request = newRequest(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", uri);
    // A named array, so requestAttributes can count its three names.
    static const char* const kAttributes[] = {"job-state", "job-state-reasons",
                                              "job-printer-state-message"};
    requestAttributes(request, kAttributes);
    const IppResponse response(connection.request(request, "/jobs/"));
    JobLook look;
    if (!succeeded(response))
        return look;
    look.answered = true;
    look.state = integerOf(response.get(), "job-state");
    look.reasons = keywordsOf(response.get(), "job-state-reasons");
    look.message = stringOf(response.get(), "job-printer-state-message");
    return look;
}

// Where a queue's printer stands, as the server tells it.
struct QueueLook
{
    bool answered = false;
    int state = 0; // ipp_pstate_t
    QStringList reasons;
    QString message;
};

QueueLook lookAtQueue(CupsConnection& connection, const QByteArray& queue)
{
    ipp_t* request = newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", queueUri(queue));
    static const char* const kAttributes[] = {"printer-state", "printer-state-reasons",
                                              "printer-state-message"};
    requestAttributes(request, kAttributes);
    const IppResponse response(connection.request(request, "/"));
    QueueLook look;
    if (!succeeded(response))
        return look;
    look.answered = true;
    look.state = integerOf(response.get(), "printer-state");
    look.reasons = keywordsOf(response.get(), "printer-state-reasons");
    // The keyword "none" is dropped, so an empty list means the printer gave no reason and
    // waitingText adds no brackets.
    look.reasons.removeAll(QStringLiteral("none"));
    look.message = stringOf(response.get(), "printer-state-message");
    return look;
}

// A queue that does not answer counts as not stopped.
bool queueStopped(CupsConnection& connection, const QByteArray& queue)
{
    const QueueLook look = lookAtQueue(connection, queue);
    return look.answered && look.state == IPP_PSTATE_STOPPED;
}

QString jobStateText(int state)
{
    switch (state) {
    case IPP_JSTATE_PENDING:
        return QStringLiteral("waits its turn");
    case IPP_JSTATE_PROCESSING:
        return QStringLiteral("is being printed");
    default:
        return QStringLiteral("is in state %1").arg(state);
    }
}

QString printerStateText(int state)
{
    switch (state) {
    case IPP_PSTATE_IDLE:
        return QStringLiteral("idle");
    case IPP_PSTATE_PROCESSING:
        return QStringLiteral("printing");
    case IPP_PSTATE_STOPPED:
        return QStringLiteral("stopped");
    default:
        return QStringLiteral("in state %1").arg(state);
    }
}

// "job 7 is being printed; the printer is printing (connecting-to-device): Waiting for ..."
QString waitingText(int job_id, const JobLook& job, const QueueLook& queue)
{
    // For job 7 pending on a queue that did not answer, this is all: "job 7 waits its turn".
    QString line = QStringLiteral("job %1 %2").arg(job_id).arg(jobStateText(job.state));
    if (!queue.answered)
        return line;
    line += QStringLiteral("; the printer is %1").arg(printerStateText(queue.state));
    if (!queue.reasons.isEmpty())
        line += QStringLiteral(" (%1)").arg(queue.reasons.join(QStringLiteral(", ")));
    // The job's own message wins over the printer's, being the more specific of the two.
    const QString said = !job.message.isEmpty() ? job.message : queue.message;
    if (!said.isEmpty())
        line += QStringLiteral(": ") + said;
    return line;
}

// Sets the report to what the job's state says, when that is more than "queued"; returns
// false while CUPS still has the job to print.
bool settle(PrintQueueReport& report, const JobLook& look, bool queue_stopped)
{
    // The four terminal or held job states settle the report at once; other states fall through to
    // the stopped checks below.
    const QString job = QStringLiteral("job %1").arg(report.job_id);
    const QString queue = quoted(report.queue);
    switch (look.state) {
    case IPP_JSTATE_COMPLETED:
        report.result = Result::Completed;
        report.message =
            QStringLiteral("Printed: %1 on %2 went to the printer whole.").arg(job, queue);
        return true;
    case IPP_JSTATE_ABORTED:
        report.result = Result::Aborted;
        report.message = QStringLiteral("Not printed: the print server aborted %1 on %2: %3.")
                             .arg(job, queue,
                                  look.message.isEmpty() ? QStringLiteral("the printer failed")
                                                         : clause(look.message));
        return true;
    case IPP_JSTATE_CANCELED:
        report.result = Result::Cancelled;
        report.message = QStringLiteral("Not printed: %1 on %2 was cancelled on the print server.")
                             .arg(job, queue);
        return true;
    case IPP_JSTATE_HELD:
        report.result = Result::Held;
        report.message = QStringLiteral("Held on %1 as %2: the print server holds the job "
                                        "until someone releases it.")
                             .arg(queue, job);
        return true;
    default:
        break;
    }
    // A stopped job, a stopped queue as the caller judged it, or the job reason "printer-stopped"
    // each make the job held.
    if (look.state == IPP_JSTATE_STOPPED || queue_stopped ||
        look.reasons.contains(QStringLiteral("printer-stopped"))) {
        report.result = Result::Held;
        report.message = QStringLiteral("Held on %1 as %2: the queue is stopped. The job prints "
                                        "once the queue is started again.")
                             .arg(queue, job);
        return true;
    }
    return false;
}

// Waits out the poll interval in short steps, so that a raised flag ends it soon; false
// when the flag was raised.
bool pause(std::chrono::milliseconds interval, const CupsConnection& connection)
{
    // With a 120 ms interval the sleeps are 50, 50 and 20 ms; the flag is checked before each step
    // and once after the last.
    constexpr std::chrono::milliseconds kStep{50};
    for (auto waited = std::chrono::milliseconds(0); waited < interval; waited += kStep) {
        if (connection.cancelled())
            return false;
        std::this_thread::sleep_for(std::min(kStep, interval - waited));
    }
    return !connection.cancelled();
}

// The queues in a CUPS-Get-Printers answer, printers and classes alike: each is a group of
// printer attributes, and groups are parted by a nameless attribute.
std::vector<PrintQueueInfo> queuesIn(ipp_t* response)
{
    std::vector<PrintQueueInfo> queues;
    PrintQueueInfo queue;
    // Keeps a queue only if it got a name, then starts a fresh one; leading or doubled separators
    // thus add nothing.
    auto finish = [&] {
        if (!queue.name.isEmpty())
            queues.push_back(queue);
        queue = PrintQueueInfo();
    };
    for (ipp_attribute_t* attribute = cups().ippFirstAttribute(response); attribute;
         attribute = cups().ippNextAttribute(response)) {
        const char* name = cups().ippGetName(attribute);
        if (!name) {
            finish();
            continue;
        }
        // Attributes outside the printer group, such as the answer's operation attributes, are
        // skipped.
        if (cups().ippGetGroupTag(attribute) != IPP_TAG_PRINTER)
            continue;
        const std::string_view key = name;
        // printer-state sets only Stopped and Processing, so an idle printer keeps
        // PrintQueueInfo's default state; pool comes from the class bit of printer-type, and every
        // member-names value is appended.
        if (key == "printer-name")
            queue.name = text(cups().ippGetString(attribute, 0, nullptr));
        else if (key == "printer-info")
            queue.description = text(cups().ippGetString(attribute, 0, nullptr));
        else if (key == "printer-state" && cups().ippGetInteger(attribute, 0) == IPP_PSTATE_STOPPED)
            queue.state = PrintQueueInfo::State::Stopped;
        else if (key == "printer-state" &&
                 cups().ippGetInteger(attribute, 0) == IPP_PSTATE_PROCESSING)
            queue.state = PrintQueueInfo::State::Processing;
        else if (key == "printer-is-accepting-jobs")
            queue.accepting = cups().ippGetBoolean(attribute, 0) != 0;
        else if (key == "printer-type")
            queue.pool = (cups().ippGetInteger(attribute, 0) & CUPS_PRINTER_CLASS) != 0;
        else if (key == "member-names")
            for (int i = 0; i < cups().ippGetCount(attribute); ++i)
                queue.members << text(cups().ippGetString(attribute, i, nullptr));
    }
    // The last group has no separator after it and is closed here.
    finish();
    return queues;
}

// Creates the job on the queue; its id, or 0 with the report saying why there is none.
int createJob(CupsConnection& connection, const QByteArray& queue, const QByteArray& title,
              PrintQueueReport& report)
{
    // Create-Job makes an empty job; the bytes follow in sendDocument as the job's document.
    ipp_t* request = newRequest(IPP_OP_CREATE_JOB, "printer-uri", queueUri(queue));
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                        title.constData());
    const IppResponse created(connection.request(request, "/printers/" + queue));
    // A successful answer without a job id also gives 0 and is reported as a refusal from whatever
    // status CUPS holds.
    const int job_id = succeeded(created) ? integerOf(created.get(), "job-id") : 0;
    if (job_id <= 0) {
        // Read before any further request, while the status still belongs to Create-Job.
        report.result = refusalOf(cups().cupsLastError(), connection);
        report.message = refusalText(report.result, report.queue, connection);
        return 0;
    }
    return job_id;
}

// Streams the job's parts as the job's one document, raw, so that CUPS runs no filter over
// the bytes; true when CUPS took it whole. `part` holds the first part; `next` makes the
// others, and `parts_failed` says when it could not. report.bytes_sent counts what went
// over.
bool sendDocument(CupsConnection& connection, const QByteArray& queue, const QByteArray& title,
                  model::PrintJob& part, const PrintQueueClient::JobParts& next, qint64 total,
                  const PrintQueueClient::Progress& progress, PrintQueueReport& report,
                  bool& parts_failed)
{
    using NextPart = PrintQueueClient::NextPart;
    // The final 1 marks this as the job's last document, so all parts go into this single
    // document; CUPS answers HTTP_STATUS_CONTINUE when it is ready for data.
    bool sent =
        cups().cupsStartDocument(connection.http(), queue.constData(), report.job_id,
                                 title.constData(), CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    // made starts as Made so the first part goes out; after each part, next refills `part` with
    // the following one.
    for (NextPart made = NextPart::Made; sent && made == NextPart::Made;) {
        for (std::size_t chunk = 0; chunk < part.chunkCount(); ++chunk) {
            const std::string_view bytes = part.chunkAt(chunk);
            // A 2.5 MiB chunk goes as 1 MiB, 1 MiB and 0.5 MiB; the cancel flag is checked before
            // every slice.
            for (std::size_t at = 0; sent && at < bytes.size(); at += kSliceBytes) {
                const std::size_t length = std::min(kSliceBytes, bytes.size() - at);
                sent = !connection.cancelled() &&
                       cups().cupsWriteRequestData(connection.http(), bytes.data() + at, length) ==
                           HTTP_STATUS_CONTINUE;
                if (!sent)
                    break;
                // Only slices CUPS accepted are counted, so bytes_sent never includes a failed
                // write.
                report.bytes_sent += static_cast<qint64>(length);
                connection.moving();
                if (progress)
                    progress(report.bytes_sent, total);
            }
        }
        // next is not asked after a failed write; without next the given part is the only one.
        made = sent && next ? next(part) : NextPart::Done;
        // Kept apart so the caller can tell a part that could not be made from a failed transfer.
        parts_failed = made == NextPart::Failed;
        sent = sent && !parts_failed;
    }
    // The document is finished only when every byte went over, and its status must be in the
    // successful range.
    return sent && cups().cupsFinishDocument(connection.http(), queue.constData()) <=
                       IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Follows the job until CUPS ends or holds it, the flag is raised, or the settings' wait
// limit has passed.
void waitUntilDone(CupsConnection& connection, const QByteArray& queue,
                   const PrintQueueSettings& settings, const PrintQueueClient::Waiting& waiting,
                   PrintQueueReport& report)
{
    using Clock = std::chrono::steady_clock;
    // A steady clock, so changes of the wall clock do not shorten or stretch the wait limit.
    const Clock::time_point since = Clock::now();
    for (;;) {
        const JobLook look = lookAtJob(connection, report.job_id);
        // The report keeps its Queued result; only the message gains the note that the end is
        // unknown.
        if (!look.answered) {
            report.message += QStringLiteral(" How it ended is not known: the print server "
                                             "stopped answering while it was waited for.");
            return;
        }
        const QueueLook printer = lookAtQueue(connection, queue);
        // The queue counts as stopped here only while the job is pending; settle still sees a
        // stopped job or a "printer-stopped" reason on its own.
        if (settle(report, look,
                   look.state == IPP_JSTATE_PENDING && printer.answered &&
                       printer.state == IPP_PSTATE_STOPPED))
            return;
        const QString said = waitingText(report.job_id, look, printer);
        if (waiting)
            waiting(said);
        // A limit of 0 waits without end; the check follows each round of requests, so the wait
        // may run past the limit by up to one poll interval plus two requests.
        if (settings.wait_limit.count() > 0 && Clock::now() - since >= settings.wait_limit) {
            // Shown in seconds as a double: a 90000 ms limit prints "90".
            const auto seconds =
                std::chrono::duration_cast<std::chrono::duration<double>>(settings.wait_limit);
            report.message = QStringLiteral("Not printed within %1 seconds: %2. The job stays in "
                                            "%3 and may still print.")
                                 .arg(seconds.count())
                                 .arg(said, quoted(report.queue));
            return;
        }
        // pause returns false only when the flag was raised; the result stays Queued.
        if (!pause(settings.timeouts.poll, connection)) {
            report.message += QStringLiteral(" It was no longer waited for.");
            return;
        }
    }
}

} // namespace

// The cancel flag is handed to every connection made here, so one raised flag ends listing,
// sending, withdrawal and waiting alike.
PrintQueueClient::PrintQueueClient(PrintQueueSettings settings, CancelFlag* cancel)
    : settings_(std::move(settings)), cancel_(cancel)
{}

PrintQueueListing PrintQueueClient::listQueues() const
{
    // Every listing opens and closes a connection of its own.
    CupsConnection connection(settings_.server, settings_.timeouts, cancel_);
    PrintQueueListing listing;
    listing.server = connection.serverName();
    if (!connection.connected()) {
        listing.failure = connection.failure();
        return listing;
    }

    // No target URI: CUPS-Get-Printers asks the server, not one queue.
    ipp_t* request = newRequest(IPP_OP_CUPS_GET_PRINTERS, nullptr, {});
    // A class's type has the class bit, and its members' names come with it.
    static const char* const kAttributes[] = {"printer-name",  "printer-info",
                                              "printer-state", "printer-is-accepting-jobs",
                                              "printer-type",  "member-names"};
    requestAttributes(request, kAttributes);
    const IppResponse response(connection.request(request, "/"));
    // A server without queues answers "not found".
    if (!response || (cups().cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
                      cups().cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)) {
        // A wait failure of the connection explains more than the IPP status it left behind, so it
        // is preferred.
        const QString why =
            connection.waitFailure().isEmpty() ? lastError() : connection.waitFailure();
        listing.failure = QStringLiteral("The print server at %1 did not list its queues: %2.")
                              .arg(listing.server, why);
        return listing;
    }
    listing.queues = queuesIn(response.get());

    // The user's default (LPDEST, PRINTER, lpoptions) or else the server's.
    const QString default_queue = text(cups().cupsGetDefault2(connection.http()));
    // An empty or unknown default matches no queue, since queuesIn keeps only named ones.
    for (PrintQueueInfo& info : listing.queues)
        info.is_default = info.name == default_queue;
    // Stable, so the default moves to the front while the others keep the server's order.
    std::stable_partition(listing.queues.begin(), listing.queues.end(),
                          [](const PrintQueueInfo& info) { return info.is_default; });
    return listing;
}

PrintQueueReport PrintQueueClient::send(const model::PrintJob& job, const Progress& progress,
                                        const Waiting& waiting) const
{
    // A copy, since sendParts works on a mutable part; the size is known up front, so progress has
    // a real total.
    model::PrintJob part = job;
    // No further parts: sendDocument sends this one part only.
    return sendParts(part, {}, static_cast<qint64>(job.size()), progress, waiting);
}

PrintQueueReport PrintQueueClient::send(const JobParts& parts, const Progress& progress,
                                        const Waiting& waiting) const
{
    // The first part with bytes in it: a job is created only for something to print.
    model::PrintJob part;
    // Parts are asked until one holds bytes; Done with nothing yet leaves `part` empty, which
    // sendParts reports as an empty job.
    while (part.empty()) {
        const NextPart made = parts(part);
        if (made == NextPart::Failed) {
            PrintQueueReport report;
            report.queue = settings_.queue.trimmed();
            report.message = QStringLiteral("The job could not be made: nothing was sent to %1.")
                                 .arg(quoted(report.queue));
            return report;
        }
        if (made == NextPart::Done)
            break;
    }
    // Total 0 means unknown: progress is told with 0 as the total, and a failure says "of the job"
    // instead of a size.
    return sendParts(part, parts, 0, progress, waiting);
}

PrintQueueReport PrintQueueClient::sendParts(model::PrintJob& part, const JobParts& next,
                                             qint64 total, const Progress& progress,
                                             const Waiting& waiting) const
{
    PrintQueueReport report;
    report.queue = settings_.queue.trimmed();
    // Trimmed first, so a name of spaces only counts as no name.
    if (report.queue.isEmpty()) {
        report.message = QStringLiteral("No print queue was named: nothing was sent.");
        return report;
    }
    // Checked before connecting, so an empty job makes no connection and no server job.
    if (part.empty()) {
        report.message = QStringLiteral("The job is empty (no copies): nothing was sent to %1.")
                             .arg(quoted(report.queue));
        return report;
    }
    CupsConnection connection(settings_.server, settings_.timeouts, cancel_);
    if (!connection.connected()) {
        report.result = Result::NoServer;
        report.message = connection.failure();
        return report;
    }
    const QByteArray queue = report.queue.toUtf8();
    const QByteArray title = settings_.title.toUtf8();
    report.job_id = createJob(connection, queue, title, report);
    if (!report.jobCreated())
        return report;

    bool parts_failed = false;
    if (!sendDocument(connection, queue, title, part, next, total, progress, report,
                      parts_failed)) {
        // Chosen before the withdrawal below, whose own request would overwrite the status
        // lastError reads.
        const QString why = parts_failed ? QStringLiteral("the rest of the job could not be made")
                            : connection.waitFailure().isEmpty() ? lastError()
                                                                 : connection.waitFailure();
        // Withdrawn on a connection of its own: this one is in the middle of a request.
        CupsConnection withdrawal(settings_.server, settings_.timeouts, cancel_);
        // Purge flag 0: the job is cancelled, not removed from the server's history.
        const bool withdrawn =
            withdrawal.connected() &&
            cups().cupsCancelJob2(withdrawal.http(), queue.constData(), report.job_id, 0) <=
                IPP_STATUS_OK_EVENTS_COMPLETE;
        report.result = Result::Failed;
        report.message = QStringLiteral("Not printed: the print server at %1 took %2 %3 "
                                        "for %4, then %5. Job %6 %7.")
                             .arg(connection.serverName(), sizeText(report.bytes_sent),
                                  total > 0 ? QStringLiteral("of ") + sizeText(total)
                                            : QStringLiteral("of the job"),
                                  quoted(report.queue), why)
                             .arg(report.job_id)
                             .arg(withdrawn ? QStringLiteral("was withdrawn")
                                            : QStringLiteral("is left incomplete and prints "
                                                             "nothing"));
        return report;
    }
    // A stopped queue takes the job and holds it.
    PrintQueueReport looked = report;
    if (settle(looked, lookAtJob(connection, report.job_id), queueStopped(connection, queue)) &&
        looked.result == Result::Held)
        return looked;
    report.result = Result::Queued;
    report.message =
        QStringLiteral("Queued on %1 as job %2.").arg(quoted(report.queue)).arg(report.job_id);
    // Waiting may overwrite the queued result and message with how the job ended.
    if (settings_.wait_until_done)
        waitUntilDone(connection, queue, settings_, waiting, report);
    return report;
}

} // namespace ombrel::printer
