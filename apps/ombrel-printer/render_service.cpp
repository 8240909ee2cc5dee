/*
 * Turns each HTTP request into a ServiceAnswer and writes it. handleRequest asks answer, which
 * checks the bearer token and then routes by exact path to the page files, the health check,
 * render or tickets. render takes a job from the body. tickets builds a job from a multipart form
 * through layoutJob. Both choose a type from Accept and read paper or ticket items from the query,
 * and both end in printed, which renders through a renderer cached per paper in renderers_ and
 * maps the outcome to a status.
 */
#include "render_service.h"

#include "job_rendering.h"
#include "layout_job.h"
#include "multipart_form.h"
#include "ombrel_version.h"
#include "paper_options.h"

#include "simulator/ticket_renderer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace ombrel::printer_app {

using Status = QHttpServerResponder::StatusCode;

// The whole answer before it is written; tickets becomes X-Ticket-Count and stays 0 where nothing
// was rendered, and headers are added after that one.
struct ServiceAnswer
{
    Status status = Status::Ok;
    QByteArray type;
    QByteArray body;
    std::uint64_t tickets = 0;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
};

namespace {

const QByteArray kJson = "application/json";
const QByteArray kPng = "image/png";
const QByteArray kPdf = "application/pdf";
const QByteArray kJob = "application/octet-stream";

// `tickets` lets an error that follows rendering still report how many tickets the job prints, as
// the 413 and 404 of printed do.
ServiceAnswer failure(Status status, const QString& message, std::uint64_t tickets = 0)
{
    return {status,
            kJson,
            QJsonDocument(QJsonObject{{"error", message}}).toJson(QJsonDocument::Compact),
            tickets,
            {}};
}

// Only the request's key is lowered, so `name` must be given in lower case; the first match wins,
// and an absent header reads the same as an empty one.
QByteArray header(const QHttpServerRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers()) {
        if (key.toLower() == name)
            return value;
    }
    return {};
}

// The first of `offered` that the Accept header takes, in the header's order; `fallback`
// for no header or "*/*"; empty when it takes none of them.
QByteArray chosenType(const QByteArray& accept, const QList<QByteArray>& offered,
                      const QByteArray& fallback)
{
    if (accept.trimmed().isEmpty())
        return fallback;
    for (const QByteArray& item : accept.split(',')) {
        const QByteArray type = item.split(';').constFirst().trimmed().toLower();
        if (type == "*/*")
            return fallback;
        if (offered.contains(type))
            return type;
    }
    return {};
}

// A 406 naming every offered type, e.g. "image/png, application/pdf, application/json".
ServiceAnswer notAcceptable(const QList<QByteArray>& offered)
{
    return failure(Status::NotAcceptable,
                   QStringLiteral("Accept names none of what this answers: %1")
                       .arg(QString::fromLatin1(offered.join(", "))));
}

// The paper of the query (dpi, width, length), each as the command line's option.
std::optional<simulator::PrinterSettings>
queryPaper(const QUrlQuery& query, simulator::PrinterSettings paper, QString& error)
{
    const auto given = [&](const char* key) { return query.hasQueryItem(QLatin1String(key)); };
    const auto value = [&](const char* key) { return query.queryItemValue(QLatin1String(key)); };
    // `paper` is a copy of the default, so items not given keep its values; the items are read as
    // dpi, width, length, and the first bad one stops the rest with its message in `error`.
    if ((given("dpi") && !readDpi(value("dpi"), paper.dpi, error)) ||
        (given("width") && !readInches(value("width"), "width", paper.width_inches, error)) ||
        (given("length") && !readInches(value("length"), "length", paper.length_inches, error))) {
        error.remove(0, 2); // a query item, not an option: "dpi takes ..."
        return std::nullopt;
    }
    return paper;
}

// A whole number from 1, or nullopt; `present` says whether the query has it at all.
std::optional<std::int64_t> countItem(const QUrlQuery& query, const char* key, bool& present,
                                      bool& valid)
{
    // An absent item leaves valid true and gives nullopt, so callers only refuse items that are
    // present and bad.
    present = query.hasQueryItem(QLatin1String(key));
    valid = true;
    if (!present)
        return std::nullopt;
    bool ok = false;
    const qlonglong value = query.queryItemValue(QLatin1String(key)).toLongLong(&ok);
    // "0", "-2" and "abc" all make valid false; "3" gives 3.
    valid = ok && value >= 1;
    return valid ? std::optional<std::int64_t>(value) : std::nullopt;
}

// Both the stored token and the offered one are compared as 32-byte SHA-256 digests, so their
// lengths never differ whatever the tokens' lengths.
QByteArray digest(const QByteArray& token)
{
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

// Papers whose renderers are kept; one more starts the set afresh.
constexpr std::size_t kKeptPapers = 4;

} // namespace

// Keyed on the exact dpi, width and length, so papers differing in any of them get separate
// renderers; a new paper when four are kept empties the map, which then holds just that one.
simulator::TicketRenderer& RenderService::rendererFor(const simulator::PrinterSettings& paper) const
{
    const auto key = std::tuple(paper.dpi, paper.width_inches, paper.length_inches);
    auto found = renderers_.find(key);
    if (found == renderers_.end()) {
        if (renderers_.size() >= kKeptPapers)
            renderers_.clear();
        found = renderers_.emplace(key, std::make_unique<simulator::TicketRenderer>(paper)).first;
    }
    return *found->second;
}

// The tickets of a job in the form `type` asks for.
ServiceAnswer RenderService::printed(std::string_view job, const simulator::PrinterSettings& paper,
                                     const QByteArray& type, std::optional<std::uint64_t> ticket,
                                     const QString& title) const
{
    // PNG and PDF pick their forms; any other type, here JSON, gets the report.
    const RenderedForm form = type == kPng   ? RenderedForm::Png
                              : type == kPdf ? RenderedForm::Pdf
                                             : RenderedForm::Report;
    const RenderedJob rendered = renderJob(job, rendererFor(paper), form, ticket, title);
    // Checked before the form is looked at, so a report too is refused when too large; the limit
    // is shown in whole MB by shifting out 20 bits.
    if (rendered.too_large)
        return failure(Status::PayloadTooLarge,
                       QStringLiteral("the answer would be larger than %1 MB: ask for fewer "
                                      "tickets, or for one ticket at a time")
                           .arg(kMostAnswerBytes >> 20),
                       rendered.tickets);
    // A report comes before the zero-ticket check, so a job that prints nothing still gets a 200
    // report.
    if (form == RenderedForm::Report)
        return {Status::Ok,
                kJson,
                QJsonDocument(reportJson(rendered, paper)).toJson(QJsonDocument::Compact),
                rendered.tickets,
                {}};
    if (rendered.tickets == 0)
        return failure(Status::UnprocessableEntity, QStringLiteral("the job prints no ticket"));
    // An empty image with a ticket number past the count is the client's (ticket=5 of a 3-ticket
    // job gives 404); any other empty image is a 500.
    if (rendered.body.isEmpty()) {
        if (ticket && *ticket > rendered.tickets)
            return failure(Status::NotFound,
                           QStringLiteral("the job prints %1 tickets; there is no ticket %2")
                               .arg(rendered.tickets)
                               .arg(*ticket),
                           rendered.tickets);
        return failure(Status::InternalServerError,
                       QStringLiteral("the ticket's image cannot be made"), rendered.tickets);
    }
    ServiceAnswer answer{Status::Ok, type, rendered.body, rendered.tickets, {}};
    // Double quotes in the title become underscores so the file name stays one quoted string: a
    // title my "a" gives my _a_.pdf.
    if (form == RenderedForm::Pdf)
        answer.headers.emplace_back("Content-Disposition", "inline; filename=\"" +
                                                               title.toUtf8().replace('"', '_') +
                                                               ".pdf\"");
    return answer;
}

RenderService::RenderService(Options options, QObject* parent)
    : QAbstractHttpServer(parent), options_(std::move(options))
{
    // The token's digest is made once here and compared by authorized for every request.
    if (options_.token)
        token_digest_ = digest(*options_.token);
}

RenderService::~RenderService() = default;

// With no token option every request passes. The scheme is matched without regard to case on the
// first seven bytes, and any other Authorization value offers an empty token.
bool RenderService::authorized(const QHttpServerRequest& request) const
{
    if (!options_.token)
        return true;
    const QByteArray given = header(request, "authorization");
    const QByteArray scheme = "bearer ";
    const QByteArray offered =
        given.left(scheme.size()).toLower() == scheme ? given.mid(scheme.size()).trimmed() : "";
    // Digests of equal length compared byte by byte to the end: the time taken says
    // nothing of how much of the token was right.
    const QByteArray theirs = digest(offered);
    // An empty offer starts the difference at 1, so it is refused whatever its digest.
    unsigned char difference = offered.isEmpty() ? 1 : 0;
    for (qsizetype i = 0; i < theirs.size(); ++i)
        difference |= static_cast<unsigned char>(theirs[i] ^ token_digest_[i]);
    return difference == 0;
}

// Returns true for every request, so the server never treats one as unhandled; the answer's own
// headers are appended with addHeader.
bool RenderService::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const ServiceAnswer answer = this->answer(request);
    QHttpServerResponse response(answer.type, answer.body, answer.status);
    response.setHeader("X-Ticket-Count", QByteArray::number(answer.tickets));
    for (const auto& [name, value] : answer.headers)
        response.addHeader(name, value);
    response.write(makeResponder(request, socket));
    return true;
}

// Requests the server matched to no handler get the same routing and answers as any other.
void RenderService::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    handleRequest(request, socket);
}

// Authorization comes before routing, so with a token set even the page and /v1/health need it.
ServiceAnswer RenderService::answer(const QHttpServerRequest& request) const
{
    if (!authorized(request)) {
        ServiceAnswer refused = failure(
            Status::Unauthorized,
            QStringLiteral("this service takes requests with its token only (Authorization: "
                           "Bearer TOKEN)"));
        refused.headers.emplace_back("WWW-Authenticate", "Bearer");
        return refused;
    }
    const QString path = request.url().path();
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    // Paths are compared before methods, so a wrong method on a known path gives 405, not 404; "/"
    // and "/index.html" give the same file.
    static const std::pair<const char*, const char*> kPageFiles[] = {{"/", "index.html"},
                                                                     {"/index.html", "index.html"},
                                                                     {"/page.css", "page.css"},
                                                                     {"/page.js", "page.js"}};
    for (const auto& [route, file] : kPageFiles) {
        if (path != QLatin1String(route))
            continue;
        if (!get)
            return failure(Status::MethodNotAllowed, QStringLiteral("%1 takes GET").arg(path));
        // The page files are read from the application's resources under ":/web/"; the content
        // type follows the path's ending, so "/" is HTML.
        QFile page(QStringLiteral(":/web/%1").arg(QLatin1String(file)));
        page.open(QIODevice::ReadOnly);
        const QByteArray type = path.endsWith(".css")  ? "text/css; charset=utf-8"
                                : path.endsWith(".js") ? "text/javascript; charset=utf-8"
                                                       : "text/html; charset=utf-8";
        // The page takes nothing from anywhere but this service.
        return {Status::Ok,
                type,
                page.readAll(),
                0,
                {{"Content-Security-Policy",
                  "default-src 'self'; img-src 'self' blob:; object-src 'none'; "
                  "base-uri 'none'; frame-ancestors 'none'"}}};
    }
    if (path == QLatin1String("/v1/health")) {
        if (!get)
            return failure(Status::MethodNotAllowed, QStringLiteral("/v1/health takes GET"));
        return {Status::Ok,
                kJson,
                QJsonDocument(QJsonObject{{"status", "ok"}, {"version", kVersion}})
                    .toJson(QJsonDocument::Compact),
                0,
                {}};
    }
    // Exact paths only: "/v1/render/" falls through to the 404.
    if (path == QLatin1String("/v1/render") || path == QLatin1String("/v1/tickets")) {
        if (!post)
            return failure(Status::MethodNotAllowed, QStringLiteral("%1 takes POST").arg(path));
        return path == QLatin1String("/v1/render") ? render(request) : tickets(request);
    }
    return failure(Status::NotFound, QStringLiteral("there is nothing at %1").arg(path));
}

ServiceAnswer RenderService::render(const QHttpServerRequest& request) const
{
    const QList<QByteArray> offered{kPng, kPdf, kJson};
    const QByteArray type = chosenType(header(request, "accept"), offered, kPng);
    if (type.isEmpty())
        return notAcceptable(offered);
    QString error;
    const QUrlQuery query = request.query();
    const std::optional<simulator::PrinterSettings> paper =
        queryPaper(query, options_.paper, error);
    if (!paper)
        return failure(Status::BadRequest, error);
    bool present = false;
    bool valid = false;
    const std::optional<std::int64_t> ticket = countItem(query, "ticket", present, valid);
    if (!valid)
        return failure(Status::BadRequest,
                       QStringLiteral("ticket takes a ticket's number from 1, not '%1'")
                           .arg(query.queryItemValue(QStringLiteral("ticket"))));
    const QByteArray body = request.body();
    if (body.isEmpty())
        return failure(Status::BadRequest,
                       QStringLiteral("the body holds no job: send the job's bytes as "
                                      "application/octet-stream"));
    // The body is viewed, not copied, and outlives the call; the title "tickets" names a PDF
    // tickets.pdf.
    return printed(std::string_view(body.constData(), static_cast<std::size_t>(body.size())),
                   *paper, type, ticket ? std::optional<std::uint64_t>(*ticket) : std::nullopt,
                   QStringLiteral("tickets"));
}

// The default answer is the made job's own bytes; a form without a "layout" part is refused after
// every part has been read.
ServiceAnswer RenderService::tickets(const QHttpServerRequest& request) const
{
    const QList<QByteArray> offered{kJob, kPng, kPdf, kJson};
    const QByteArray type = chosenType(header(request, "accept"), offered, kJob);
    if (type.isEmpty())
        return notAcceptable(offered);
    QString error;
    const std::optional<std::vector<FormPart>> parts =
        readMultipartForm(header(request, "content-type"), request.body(), error);
    if (!parts)
        return failure(Status::BadRequest, QStringLiteral("%1: send the layout (and its data) as "
                                                          "multipart/form-data")
                                               .arg(error));
    LayoutRequest wanted;
    QString layout_name = QStringLiteral("ticket");
    bool has_layout = false;
    // A later part of the same name replaces an earlier one; parts with other names are ignored. A
    // "records" part, or a "data" part whose type starts with application/json (parameters
    // allowed), goes through recordsAsCsv; any other "data" part is taken as CSV bytes.
    for (const FormPart& part : *parts) {
        const bool json = part.type.toLower().startsWith(kJson);
        if (part.name == QLatin1String("layout")) {
            wanted.layout = part.bytes;
            has_layout = true;
            // The layout's file name gives the title without directory or last suffix:
            // "shop.tickets.xml" gives "shop.tickets".
            if (!part.file_name.isEmpty())
                layout_name = QFileInfo(part.file_name).completeBaseName();
        } else if (part.name == QLatin1String("records") ||
                   (part.name == QLatin1String("data") && json)) {
            wanted.csv = recordsAsCsv(part.bytes, error);
            if (!wanted.csv)
                return failure(Status::BadRequest, error);
            wanted.data_name = QStringLiteral("records");
        } else if (part.name == QLatin1String("data")) {
            wanted.csv = part.bytes;
            wanted.data_name = part.file_name.isEmpty() ? QStringLiteral("data")
                                                        : QFileInfo(part.file_name).fileName();
        }
    }
    if (!has_layout)
        return failure(
            Status::BadRequest,
            QStringLiteral("the form has no part named \"layout\" with the layout file"));

    const QUrlQuery query = request.query();
    bool present = false;
    bool valid = false;
    // Read only after the form has parsed, so a bad form is reported before a bad copies or ticket
    // item.
    wanted.copies = countItem(query, "copies", present, valid);
    if (!valid)
        return failure(Status::BadRequest,
                       QStringLiteral("copies takes a whole number from 1, not '%1'")
                           .arg(query.queryItemValue(QStringLiteral("copies"))));
    const std::optional<std::int64_t> ticket = countItem(query, "ticket", present, valid);
    if (!valid)
        return failure(Status::BadRequest,
                       QStringLiteral("ticket takes a ticket's number from 1, not '%1'")
                           .arg(query.queryItemValue(QStringLiteral("ticket"))));
    wanted.records = query.queryItemValue(QStringLiteral("records"));
    wanted.quantity_column = query.queryItemValue(QStringLiteral("quantity_column"));
    // Naming records or a quantity column without a data part is refused here rather than left to
    // layoutJob.
    if ((!wanted.records.isEmpty() || !wanted.quantity_column.isEmpty()) && !wanted.csv)
        return failure(Status::BadRequest, QStringLiteral("records and quantity_column need data"));

    LayoutJob made;
    try {
        // LayoutJobError carries its own HTTP status, used as it stands; options_.job_bytes bounds
        // the job made.
        made = layoutJob(wanted, options_.job_bytes);
    } catch (const LayoutJobError& refused) {
        return failure(static_cast<Status>(refused.status), QString::fromStdString(refused.what()));
    }
    // The ticket item plays no part here; the job is sent as an attachment, "ticket.job" when the
    // layout part had no file name.
    if (type == kJob) {
        ServiceAnswer answer{Status::Ok,
                             kJob,
                             QByteArray::fromStdString(made.job),
                             static_cast<std::uint64_t>(made.tickets),
                             {}};
        answer.headers.emplace_back("Content-Disposition",
                                    "attachment; filename=\"" +
                                        layout_name.toUtf8().replace('"', '_') + ".job\"");
        return answer;
    }
    // Rendered on the paper the layout job set, not on query items, which tickets never reads.
    return printed(made.job, made.settings, type,
                   ticket ? std::optional<std::uint64_t>(*ticket) : std::nullopt, layout_name);
}

} // namespace ombrel::printer_app
