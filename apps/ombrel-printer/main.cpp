// The simulated ticket printer: prints the tickets of a job as PNG images, from a file or
// standard input (--render) or from TCP connections (--listen), and with --window shows
// them as they arrive.

#include "files/interrupt_cleanup.h"
#include "listen_address.h"
#include "ombrel_version.h"
#include "paper_options.h"
#include "render_server.h"
#include "simulator/ticket_files.h"
#include "simulator/ticket_printer.h"
#include "simulator/ticket_server.h"
#include "ticket_document.h"
#include "ticket_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using namespace ombrel;

// Exit codes as the help text gives them; main and the helpers return one of these or
// EXIT_SUCCESS.
constexpr int kFailed = 1;   // the job could not be read, a file not written, no listening
constexpr int kBadUsage = 2; // the command line is wrong
// Bytes asked of the job per read: 1 << 16 is 65536. Each chunk is fed to the printer before the
// next is read, so a stopped output is noticed within one chunk.
constexpr qint64 kReadChunk = 1 << 16;

// The command line after main has checked it. `listen` always holds an address, the default one
// when --listen is absent, so listen_given is what tells whether the user named one.
struct Options
{
    QString render; // job file or "-", empty when listening
    printer_app::ListenAddress listen;
    bool listen_given = false;
    QString out;
    bool once = false;
    bool window = false;
    bool pdf = false;                               // --render writes one PDF file
    // Set only with --http; its presence is what starts the render service in listen().
    std::optional<printer_app::ListenAddress> http; // the render service's address
    std::optional<QByteArray> token;
    // Only the request count is filled in here, from --http-requests, within 1 to 1000.
    printer_app::GateLimits gate;
    simulator::PrinterSettings settings;
};

// Converts argv with the local 8-bit encoding; the program name stays first, where
// QCommandLineParser::parse expects it.
QStringList arguments(int argc, char** argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

// Each line is flushed at once so messages appear as things happen, even when the stream is a
// pipe, and stdout and stderr lines keep the order of the calls.
void printLine(std::FILE* stream, const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

// Prints the message with a pointer to --help and gives status 2, so callers can return it
// directly.
int usageError(const QString& message)
{
    printLine(stderr, QStringLiteral("ombrel-printer: %1; see ombrel-printer --help").arg(message));
    return kBadUsage;
}

// Writes, shows and reports each ticket as it comes out of the printer.
class TicketOutput
{
public:
    // What a ticket that cannot be written does: a job from a file ends there (the next
    // tickets would only fail the same way, one message each), a printer serving connections
    // goes on with the next ticket.
    enum class OnFailure
    {
        Stop,
        GoOn,
    };

    // `files` may be null (a window with no --out) and `window` may be null; the window is not
    // owned.
    TicketOutput(std::unique_ptr<simulator::TicketFiles> files, printer_app::TicketWindow* window,
                 OnFailure on_failure)
        : files_(std::move(files)), window_(window), on_failure_(on_failure)
    {}

    // Every ticket a page of one document instead of a file of its own.
    TicketOutput(std::unique_ptr<printer_app::TicketDocument> document)
        : document_(std::move(document)), window_(nullptr), on_failure_(OnFailure::Stop)
    {}

    // Takes one ticket from the printer's callback. It writes the ticket to the document or a
    // file, prints its line on stdout and its warnings on stderr, then hands it to the window.
    // count_ numbers every ticket taken, written or not, so names keep arrival order.
    void take(const simulator::RenderedTicket& ticket)
    {
        // Once stopped, tickets still coming out of the same feed call are dropped without a
        // message; renderJob checks stopped() only between chunks.
        if (stopped_)
            return;
        // This name stays when nothing is written: with no files (window only), or when writing
        // the ticket failed.
        QString name = QStringLiteral("ticket %1").arg(++count_);
        QString path;
        if (document_) {
            QString error;
            // A document failure stops the output whatever on_failure_ says.
            if (!document_->add(ticket, error)) {
                failed_ = stopped_ = true;
                printLine(stderr, QStringLiteral("ombrel-printer: %1; stopped").arg(error));
                return;
            }
            // Both path and name become, for the third ticket, something like "out.pdf page 3".
            path = name = QStringLiteral("%1 page %2").arg(document_->path()).arg(count_);
        } else if (files_) {
            QString error;
            const std::optional<QString> written = files_->write(ticket, error);
            if (!written) {
                failed_ = true;
                if (on_failure_ == OnFailure::Stop) {
                    stopped_ = true;
                    // written_ counts only tickets that reached a file. With two written and the
                    // third failing, the message ends "stopped: 2 tickets written".
                    printLine(stderr, QStringLiteral("ombrel-printer: %1; stopped: %2 written")
                                          .arg(error, ticketCount(written_)));
                    return;
                }
                // Going on, the failed ticket still has its warnings printed and goes to the
                // window, with an empty path.
                printLine(stderr, QStringLiteral("ombrel-printer: %1").arg(error));
            } else {
                path = *written;
                name = path;
                ++written_;
            }
        }
        // A document on standard output leaves it to the document alone.
        if ((!path.isEmpty() || !files_) && !(document_ && document_->path() == QLatin1String("-")))
            printLine(stdout, simulator::ticketLine(name, ticket));
        // Warnings are printed for every ticket taken, even one whose file could not be written,
        // each with its byte offset in the job.
        for (const jobreader::Warning& warning : ticket.warnings)
            printLine(stderr, QStringLiteral("%1: byte %2: %3")
                                  .arg(name)
                                  .arg(warning.offset)
                                  .arg(QString::fromStdString(warning.reason)));
        // The window gets the file path, or an empty one when nothing was written.
        if (window_ != nullptr)
            window_->addTicket(ticket, path);
    }

    // Puts the tickets written on the disk; says so on stderr when the disk fails.
    void sync()
    {
        // A document that has stopped is not committed. Ticket files are synced either way, and
        // either failure marks the output failed.
        QString error;
        if (document_ && !stopped_ && !document_->commit(error)) {
            printLine(stderr, QStringLiteral("ombrel-printer: %1").arg(error));
            failed_ = true;
        }
        if (files_ && !files_->sync(error)) {
            printLine(stderr, QStringLiteral("ombrel-printer: %1").arg(error));
            failed_ = true;
        }
    }

    // True after any ticket could not be written or a sync failed; renderJob and listen turn it
    // into status 1.
    bool failed() const { return failed_; }
    // A ticket could not be written and the output takes no more.
    bool stopped() const { return stopped_; }

private:
    // For example 1 gives "1 ticket" and 3 gives "3 tickets".
    static QString ticketCount(quint64 count)
    {
        return count == 1 ? QStringLiteral("1 ticket") : QStringLiteral("%1 tickets").arg(count);
    }

    // Null when there is no --out; set only by the first constructor.
    std::unique_ptr<simulator::TicketFiles> files_;
    // Set only by the document constructor, which leaves files_ null, so take() uses one or the
    // other.
    std::unique_ptr<printer_app::TicketDocument> document_;
    // Not owned; main creates the window before this output and destroys it after.
    printer_app::TicketWindow* window_;
    OnFailure on_failure_;
    // Tickets taken, failed ones included; it numbers names and PDF pages.
    quint64 count_ = 0;
    // Tickets that reached a file, for the stop message.
    quint64 written_ = 0;
    bool failed_ = false;
    bool stopped_ = false;
};

// Reads the job from a file or standard input in chunks and feeds each to a TicketPrinter, whose
// callback passes tickets to output.take. It then finishes the printer, syncs the output and
// returns the exit status.
int renderJob(const Options& options, TicketOutput& output)
{
    QFile job;
    const bool from_stdin = options.render == QLatin1String("-");
    // The comma expression sets the file name and then opens it; standard input is opened as an
    // already-open FILE handle instead.
    const bool opened = from_stdin
                            ? job.open(stdin, QIODevice::ReadOnly)
                            : (job.setFileName(options.render), job.open(QIODevice::ReadOnly));
    if (!opened) {
        printLine(stderr, QStringLiteral("ombrel-printer: cannot read the job %1: %2")
                              .arg(options.render, job.errorString()));
        return kFailed;
    }
    simulator::TicketPrinter printer(
        options.settings, [&](simulator::RenderedTicket&& ticket) { output.take(ticket); });
    for (;;) {
        const QByteArray chunk = job.read(kReadChunk);
        // An empty chunk means end of input or a read error; the two are told apart after the
        // loop.
        if (chunk.isEmpty())
            break;
        printer.feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
        // Checked after each chunk: one chunk that yields several tickets may drop those after the
        // failure, and the rest of the job is never read.
        if (output.stopped()) {
            // What was written is kept, and put on the disk.
            output.sync();
            return kFailed;
        }
    }
    // A read error still runs finish and sync as the normal end does, so what was printed is kept,
    // but the status is 1.
    if (job.error() != QFileDevice::NoError) {
        printLine(stderr, QStringLiteral("ombrel-printer: reading %1 failed: %2")
                              .arg(options.render, job.errorString()));
        printer.finish();
        output.sync();
        return kFailed;
    }
    printer.finish();
    output.sync();
    // Status 1 when any ticket or sync failed, even though the whole job was read.
    return output.failed() ? kFailed : EXIT_SUCCESS;
}

// The render service, beside the printer's port or alone; null when it cannot listen.
std::unique_ptr<printer_app::RenderServer> startRenderService(const Options& options)
{
    // The service prints on the same paper as the printer and demands the same token, if one was
    // given.
    printer_app::RenderService::Options service;
    service.paper = options.settings;
    service.token = options.token;
    auto server = std::make_unique<printer_app::RenderServer>(service, options.gate);
    QString error;
    // listen() calls this only when options.http is set, so the dereference has a value.
    if (!server->listen(*options.http, error)) {
        printLine(stderr, QStringLiteral("ombrel-printer: cannot serve HTTP on %1:%2: %3")
                              .arg(options.http->host.toString())
                              .arg(options.http->port)
                              .arg(error));
        return nullptr;
    }
    // Refusals from the gate are reported on stderr and do not stop the service.
    QObject::connect(server.get(), &printer_app::RenderServer::refused, [](const QString& message) {
        printLine(stderr, QStringLiteral("ombrel-printer: http: %1").arg(message));
    });
    printLine(stderr, QStringLiteral("ombrel-printer: serving HTTP on http://%1:%2/")
                          .arg(options.http->host.protocol() == QAbstractSocket::IPv6Protocol
                                   ? QStringLiteral("[%1]").arg(options.http->host.toString())
                                   : options.http->host.toString())
                          .arg(server->port()));
    return server;
}

// Starts the render service when --http is given, then the printer's TicketServer, and runs the
// event loop until it quits. The status comes from the output, not from exec().
int listen(const Options& options, TicketOutput& output, QCoreApplication& app)
{
    std::unique_ptr<printer_app::RenderServer> service;
    if (options.http) {
        service = startRenderService(options);
        // The reason has already been printed by startRenderService.
        if (!service)
            return kFailed;
        // The service alone: no printer port without a place for its tickets.
        if (!options.listen_given && options.out.isEmpty() && !options.window)
            return app.exec();
    }
    // Tickets from every connection go through the same output, which goes on after a failed
    // ticket here.
    simulator::TicketServer server(
        options.settings, [&](simulator::RenderedTicket&& ticket) { output.take(ticket); });
    QString error;
    if (!server.listen(options.listen.host, options.listen.port, error)) {
        printLine(stderr, QStringLiteral("ombrel-printer: cannot listen on %1:%2: %3")
                              .arg(options.listen.host.toString())
                              .arg(options.listen.port)
                              .arg(error));
        return kFailed;
    }
    if (!options.listen.host.isLoopback())
        printLine(stderr, QStringLiteral("ombrel-printer: %1 is not a loopback address: "
                                         "other machines can send jobs here")
                              .arg(options.listen.host.toString()));
    // server.port() reports the bound port, which differs from the one asked for when that was 0.
    printLine(stderr, QStringLiteral("ombrel-printer: listening on %1:%2")
                          .arg(options.listen.host.toString())
                          .arg(server.port()));
    // Passing &app as the context ties the connection to the application's lifetime.
    QObject::connect(&server, &simulator::TicketServer::warning, &app, [](const QString& message) {
        printLine(stderr, QStringLiteral("ombrel-printer: %1").arg(message));
    });
    // With --once the first ended connection quits the loop, and with it the program.
    if (options.once)
        QObject::connect(&server, &simulator::TicketServer::connectionEnded, &app,
                         [&app] { app.quit(); });
    // exec()'s own status is dropped; only ticket and sync failures change the exit status.
    app.exec();
    return output.failed() ? kFailed : EXIT_SUCCESS;
}

} // namespace

// Parses and checks the whole command line before any application object or output exists, so
// usage errors return 2 early. It then picks the platform, builds the application and the output
// for the mode, and runs --render or the listening printer.
int main(int argc, char** argv)
{
    files::InterruptCleanup::install();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Ombrel printer: a simulated network ticket printer. It prints the tickets of a job\n"
        "as PNG images, one dot a pixel, and reports each ticket's problems on stderr.\n"
        "\n"
        "  ombrel-printer --render JOB|- --out DIR\n"
        "  ombrel-printer --render JOB|- --format pdf --out FILE.pdf|-\n"
        "  ombrel-printer [--listen ADDRESS] --out DIR [--once]\n"
        "  ombrel-printer [--listen ADDRESS] --window [--out DIR]\n"
        "  ombrel-printer --http ADDRESS [--token FILE] [--http-requests N]\n"
        "\n"
        "Exit status: 0 when every ticket was printed (warnings included), 1 when the job\n"
        "could not be read, a file not written (a job ends at the first ticket that cannot\n"
        "be written) or the address not listened on, 2 for a\n"
        "wrong command line.");
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption render("render", "Print the job in file JOB, or standard input for -.",
                                    "JOB");
    const QCommandLineOption listenOption(
        "listen",
        QStringLiteral("Serve jobs on ADDRESS (HOST:PORT, default %1), one connection after "
                       "another. Any address other than loopback must be given here.")
            .arg(printer_app::defaultListenAddress()),
        "ADDRESS");
    const QCommandLineOption out("out", "Write each ticket as DIR/ticket-NNNNNN.png.", "DIR");
    const QCommandLineOption format(
        "format",
        "With --render: png (a file per ticket in DIR, the default) or pdf (--out names one "
        "PDF file, or - for standard output: a page per ticket at the ticket's size, the "
        "ticket's dots at the printer's resolution).",
        "png|pdf", "png");
    const QCommandLineOption http(
        "http",
        "Answer over HTTP on ADDRESS (HOST:PORT; port 0 takes a free one): POST /v1/render, "
        "POST /v1/tickets, GET /v1/health and the web page at /. Beside the printer's port "
        "when --listen, --out or --window is given, alone otherwise.",
        "ADDRESS");
    const QCommandLineOption token(
        "token",
        "With --http: every request must carry \"Authorization: Bearer TOKEN\", the token "
        "being the first line of FILE. Needed for any address other than loopback.",
        "FILE");
    const QCommandLineOption httpRequests(
        "http-requests",
        "With --http: requests received at once (default 16); one more is answered 503.", "N",
        "16");
    const QCommandLineOption once("once", "Stop after the first connection has ended.");
    const QCommandLineOption window("window", "Show the tickets in a window as they arrive.");
    const QCommandLineOption dpi(
        "dpi", "Resolution: 200 (203 dots an inch, the default) or 300 (305).", "200|300", "200");
    const QCommandLineOption width("width", "Ticket width in inches (default 3.25).", "INCHES",
                                   "3.25");
    const QCommandLineOption length("length", "Ticket length in inches (default 6.0).", "INCHES",
                                    "6.0");
    parser.addOptions({render, listenOption, out, format, http, token, httpRequests, once, window,
                       dpi, width, length});

    if (!parser.parse(arguments(argc, argv)))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        // No application object exists yet, so the usage line carries a placeholder where the
        // program's name goes; it is replaced here.
        std::fputs(qPrintable(parser.helpText().replace("<executable_name>", "ombrel-printer")),
                   stdout);
        return EXIT_SUCCESS;
    }
    if (parser.isSet(versionOption)) {
        std::printf("ombrel-printer %s\n", kVersion);
        return EXIT_SUCCESS;
    }
    // Positional arguments are refused: the job is named only by --render.
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument '%1'")
                              .arg(parser.positionalArguments().constFirst()));

    Options options;
    QString error;
    // The paper settings are checked first and the || stops at the first failure, whose message is
    // the one shown.
    if (!printer_app::readDpi(parser.value(dpi), options.settings.dpi, error) ||
        !printer_app::readInches(parser.value(width), "width", options.settings.width_inches,
                                 error) ||
        !printer_app::readInches(parser.value(length), "length", options.settings.length_inches,
                                 error))
        return usageError(error);
    options.render = parser.value(render);
    options.out = parser.value(out);
    options.once = parser.isSet(once);
    options.window = parser.isSet(window);
    // --format defaults to png, so past this check value() is one of the two.
    if (parser.value(format) != QLatin1String("png") &&
        parser.value(format) != QLatin1String("pdf"))
        return usageError(
            QStringLiteral("--format takes png or pdf, not '%1'").arg(parser.value(format)));
    options.pdf = parser.value(format) == QLatin1String("pdf");
    // isSet tells an explicit "--format png" from the default, which alone needs no --render.
    if (parser.isSet(format) && !parser.isSet(render))
        return usageError(QStringLiteral("--format goes with --render"));
    options.listen_given = parser.isSet(listenOption);
    // Parsed even without --listen, so options.listen always holds an address; the window title
    // and listen() both use it.
    if (!printer_app::parseListenAddress(options.listen_given ? parser.value(listenOption)
                                                              : printer_app::defaultListenAddress(),
                                         options.listen, error))
        return usageError(QStringLiteral("--listen: %1").arg(error));

    if (parser.isSet(http)) {
        printer_app::ListenAddress address;
        if (!printer_app::parseListenAddress(parser.value(http), address, error))
            return usageError(QStringLiteral("--http: %1").arg(error));
        options.http = address;
        bool ok = false;
        // For example "0", "1001" and "ten" are refused with status 2.
        options.gate.requests = parser.value(httpRequests).toInt(&ok);
        if (!ok || options.gate.requests < 1 || options.gate.requests > 1000)
            return usageError(QStringLiteral("--http-requests takes a number from 1 to 1000, not "
                                             "'%1'")
                                  .arg(parser.value(httpRequests)));
        // Checked before the token file is read, so a missing --token is a usage error, not a read
        // failure.
        if (!address.host.isLoopback() && !parser.isSet(token))
            return usageError(
                QStringLiteral("--http %1 is not a loopback address: other machines could use "
                               "the service, so it needs --token FILE")
                    .arg(parser.value(http)));
        // A token file that cannot be read gives status 1, not a usage error.
        if (parser.isSet(token)) {
            QByteArray secret;
            if (!printer_app::readToken(parser.value(token), secret, error)) {
                printLine(stderr, QStringLiteral("ombrel-printer: %1").arg(error));
                return kFailed;
            }
            options.token = secret;
        }
    } else if (parser.isSet(token) || parser.isSet(httpRequests)) {
        return usageError(QStringLiteral("--token and --http-requests go with --http"));
    }

    // --render prints one job: no service, no listening and no window, and it needs --out to have
    // somewhere to write.
    if (parser.isSet(render)) {
        if (options.http)
            return usageError(QStringLiteral("--render takes no --http"));
        if (options.listen_given || options.once || options.window)
            return usageError(QStringLiteral("--render takes no --listen, --once or --window"));
        if (options.out.isEmpty())
            return usageError(options.pdf ? QStringLiteral("--render needs --out FILE.pdf")
                                          : QStringLiteral("--render needs --out DIR"));
    } else if (options.out.isEmpty() && !options.window && !options.http) {
        return usageError(
            QStringLiteral("say where the tickets go: --out DIR, --window or both (or serve "
                           "HTTP with --http ADDRESS)"));
    }

    // Drawing text needs a platform plugin even without a window; with no window, none
    // with a display.
    if (!options.window && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Checked before QApplication is built, so a missing display is reported in plain words with
    // status 1. An explicit QT_QPA_PLATFORM skips the check.
    if (options.window && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        printLine(stderr, QStringLiteral("ombrel-printer: no display to open the window on "
                                         "(DISPLAY and WAYLAND_DISPLAY are unset); use --out DIR "
                                         "without --window, or run it under xvfb-run -a"));
        return kFailed;
    }
    std::unique_ptr<QCoreApplication> app;
    // QApplication only for the window's widgets; a QGuiApplication is enough to draw the tickets.
    if (options.window)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);
    QCoreApplication::setApplicationName("ombrel-printer");

    // For PDF the title is the job file's complete base name, e.g. "jobs/order.v2.bin" gives
    // "order.v2", or "ticket" for standard input. The document output stops at its first failure.
    if (options.pdf) {
        const QString title = options.render == QLatin1String("-")
                                  ? QStringLiteral("ticket")
                                  : QFileInfo(options.render).completeBaseName();
        std::unique_ptr<printer_app::TicketDocument> document = printer_app::TicketDocument::open(
            options.out, title, options.settings.dotsPerInch(), error);
        if (!document) {
            printLine(stderr, QStringLiteral("ombrel-printer: %1").arg(error));
            return kFailed;
        }
        TicketOutput output(std::move(document));
        return renderJob(options, output);
    }
    // Null without --out, when tickets only go to the window.
    std::unique_ptr<simulator::TicketFiles> files;
    if (!options.out.isEmpty()) {
        // A job printed from a file or standard input ends: its tickets go on the disk
        // together then. Tickets from connections go on it as each comes out.
        files = std::make_unique<simulator::TicketFiles>(
            QDir(options.out), parser.isSet(render) ? simulator::TicketFiles::Sync::Together
                                                    : simulator::TicketFiles::Sync::EachTicket);
        // Preparation runs before any ticket arrives, so an output directory that cannot be used
        // ends the program at start with status 1.
        if (!files->prepare(error)) {
            printLine(stderr, QStringLiteral("ombrel-printer: %1").arg(error));
            return kFailed;
        }
    }
    std::unique_ptr<printer_app::TicketWindow> shown;
    if (options.window) {
        // --render rules out --window, so the window is always titled with the printer's listen
        // address.
        shown = std::make_unique<printer_app::TicketWindow>(
            QStringLiteral("%1:%2").arg(options.listen.host.toString()).arg(options.listen.port));
        shown->show();
    }
    // A --render job stops at the first ticket that cannot be written; a listening printer goes
    // on.
    TicketOutput output(std::move(files), shown.get(),
                        parser.isSet(render) ? TicketOutput::OnFailure::Stop
                                             : TicketOutput::OnFailure::GoOn);
    if (parser.isSet(render))
        return renderJob(options, output);
    return listen(options, output, *app);
}
