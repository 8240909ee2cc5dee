// ombrel-cli render: the printed tickets as the printer simulator prints them, one PNG image
// per ticket or one PDF document of a page per ticket.

#include "commands.h"
#include "drawing_toolkit.h"
#include "file_batch.h"
#include "layout_input.h"
#include "progress_line.h"
#include "shared_serial.h"
#include "ticket_run.h"

#include "simulator/layout_printer_settings.h"
#include "simulator/ticket_files.h"
#include "simulator/ticket_pdf.h"
#include "simulator/ticket_printer.h"

#include <QCommandLineOption>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace ombrel::cli {

namespace {

// The simulator prints on the layout's own ticket: its resolution and size.
simulator::PrinterSettings ticketOf(const model::TicketLayout& layout)
{
    // The settings come from the layout alone. A non-empty reason means the simulator cannot print
    // on that ticket, so the run stops as bad input before anything is drawn or reserved.
    const simulator::PrinterSettings settings = simulator::printerSettingsOf(layout);
    if (const QString reason = simulator::unprintableTicketReason(settings); !reason.isEmpty())
        throw CliError{kBadInput, reason};
    return settings;
}

// Writes one standard-error line for each warning the simulator attached to the ticket, giving the
// ticket number and the byte offset in the job where the warning arose. A ticket with no warnings
// prints nothing.
void reportWarnings(const simulator::RenderedTicket& ticket)
{
    for (const jobreader::Warning& warning : ticket.warnings)
        std::fprintf(stderr, "ombrel-cli render: ticket %llu, byte %llu: %s\n",
                     static_cast<unsigned long long>(ticket.number),
                     static_cast<unsigned long long>(warning.offset), warning.reason.c_str());
}

// The file is named after the ticket number, zero-padded to six digits, so ticket 42 gives
// ticket-000042.png; a number of seven digits or more keeps all its digits. The PNG bytes go into
// the batch rather than to disk, and warnings are reported as each ticket is drawn.
void writeTicket(FileBatch& images, const QDir& dir, const simulator::RenderedTicket& ticket)
{
    const QString path =
        dir.filePath(QStringLiteral("ticket-%1.png").arg(ticket.number, 6, 10, QLatin1Char('0')));
    images.add(path, simulator::ticketPng(ticket));
    reportWarnings(ticket);
}

// The document's title: the layout's name, its file's without the extension.
QString layoutName(const QString& argument)
{
    // Standard input has no file name, so the title falls back to "ticket". completeBaseName drops
    // only the last suffix, so "guests.v2.layout" gives "guests.v2".
    return argument == QLatin1String("-") ? QStringLiteral("ticket")
                                          : QFileInfo(argument).completeBaseName();
}

// Prints the run's tickets into the folder, as images that appear together at the end.
// With `pdf`, into one PDF document at `folder` instead, a page per ticket.
void renderRun(TicketRun& run, const simulator::PrinterSettings& settings, const QString& folder,
               const QString& layoutPath, const TicketOptions& options, bool pdf);

} // namespace

// Declares the options, parses them, and checks the format and output before the layout is read,
// so a usage error comes before any input is touched. Every CliError below ends in
// commandLine.report, which gives the exit status.
int runRenderCommand(const QStringList& arguments)
{
    CommandLine commandLine(
        "render", "LAYOUT",
        "Draws the tickets of a saved layout as the printer simulator prints them: one PNG "
        "image\nper ticket in DIR, DIR/ticket-000001.png on, one pixel a dot, black on white, "
        "on the\nlayout's own ticket size and resolution. What the simulator finds wrong with a "
        "ticket goes\nto standard error, one line per problem. The images appear together at the "
        "end of the run,\nor not at all; files of the same names in DIR are replaced.\n"
        "With --format pdf, -o names one PDF document (or - for standard output) with a page\n"
        "per ticket at the ticket's size, each page the ticket's dots at the printer's\n"
        "resolution, titled with the layout's name.",
        QStringLiteral("%1\n%2").arg(TicketOptionSet::kMergeHelp, kExitCodeHelp));
    commandLine.addArgument("LAYOUT", "A layout file as the window saves it, or - for standard "
                                      "input.");
    const QCommandLineOption output(
        {"o", "output"}, "The folder for the images (with --format pdf: the PDF file).", "DIR");
    commandLine.addOption(output);
    const QCommandLineOption format(
        "format", "png (one image per ticket, the default) or pdf (one document).", "png|pdf",
        "png");
    commandLine.addOption(format);
    const TicketOptionSet ticketOptions(commandLine);
    const SharedSerialOptionSet sharedSerialOptions(commandLine);
    // A value from parse ends the command at once with that status; nothing else runs.
    if (const std::optional<int> done = commandLine.parse(arguments, 1))
        return *done;
    try {
        const TicketOptions options = ticketOptions.read();
        const QString folder = commandLine.value(output);
        const QString kind = commandLine.value(format);
        // Only the exact lowercase words are taken. Without --format, the option's default "png"
        // applies.
        if (kind != QLatin1String("png") && kind != QLatin1String("pdf"))
            throw commandLine.usageError(
                QStringLiteral("--format takes png or pdf, not \"%1\"").arg(kind));
        const bool pdf = kind == QLatin1String("pdf");
        // There is no default output in either mode, so a missing -o stops the run before the
        // layout is read.
        if (folder.isEmpty())
            throw commandLine.usageError(pdf ? QStringLiteral("-o FILE.pdf is missing")
                                             : QStringLiteral("-o DIR is missing"));
        std::optional<SharedSerial> shared;
        if (sharedSerialOptions.isSet())
            shared.emplace(sharedSerialOptions.read());
        const model::TicketLayout layout = readLayout(commandLine.positional()[0]);
        const simulator::PrinterSettings settings = ticketOf(layout);
        TicketRun run(layout, options);
        // Numbers are reserved only after the layout has been read and found printable and the run
        // is built, so a layout that fails reserves none.
        if (shared)
            shared->reserve(run);
        // The images appear together or not at all: a run that failed gives its numbers back.
        try {
            renderRun(run, settings, folder, commandLine.positional()[0], options, pdf);
        } catch (const CliError&) {
            // Only a CliError gives the reserved numbers back. It is rethrown so that the outer
            // handler reports it with its own exit status.
            if (shared)
                shared->giveBack();
            throw;
        }
        return kSuccess;
    } catch (const CliError& error) {
        return commandLine.report(error);
    }
}

namespace {

// Each pass's job bytes are fed to the simulator chunk by chunk, and the simulator calls back once
// per finished ticket. Each ticket becomes either a PNG held in the batch or a page of an
// in-memory PDF. Nothing is handed out before commit at the end, so any throw on the way skips it.
void renderRun(TicketRun& run, const simulator::PrinterSettings& settings, const QString& folder,
               const QString& layoutPath, const TicketOptions& options, bool pdf)
{
    const DrawingToolkit toolkit;

    const QDir dir(folder);
    // The folder is made only for PNG output. With pdf, `folder` is the document's own path and no
    // directory is created.
    if (!pdf && !dir.mkpath(QStringLiteral(".")))
        throw CliError{kOutputFailed, QStringLiteral("%1: the folder cannot be made").arg(folder)};
    const OutputGuard guard(layoutPath, options);
    FileBatch images(guard);
    ProgressLine progress("ombrel-cli render");
    // Counts the tickets drawn so far, for the progress line, which shows the count against
    // run.ticketCount().
    std::uint64_t tickets = 0;
    std::string document;
    // The PDF writer appends its bytes to `document` in memory. In png mode it is still built but
    // is never given a ticket and never finished.
    simulator::TicketPdf pages(layoutName(layoutPath), settings.dotsPerInch(),
                               [&](std::string_view bytes) { document.append(bytes); });
    simulator::TicketPrinter printer(settings, [&](simulator::RenderedTicket&& ticket) {
        if (!pdf) {
            writeTicket(images, dir, ticket);
        } else {
            // A ticket the PDF writer refuses ends the run with kOutputFailed. The throw leaves
            // through the printer callback, so the batch is never committed.
            if (!pages.addTicket(ticket))
                throw CliError{kOutputFailed, QStringLiteral("%1: ticket %2 cannot be made a page")
                                                  .arg(folder)
                                                  .arg(ticket.number)};
            reportWarnings(ticket);
        }
        ++tickets;
        // The progress text is built and shown only when the line reports it is due.
        if (progress.due())
            progress.show(QStringLiteral("ticket %1 of %2")
                              .arg(countText(static_cast<std::int64_t>(tickets)),
                                   countText(run.ticketCount())));
    });
    // Each next() moves to the run's next pass, whose job is streamed to the printer in chunks.
    // finish is called once, after the last pass.
    while (run.next())
        run.runPass().print_info.forEachChunk([&](std::string_view bytes) { printer.feed(bytes); });
    printer.finish();
    progress.clear();
    if (pdf) {
        pages.finish();
        // The finished document goes into the same batch as a single file at `folder`, so it is
        // written by the same commit as the images would be.
        images.add(folder, document);
    }
    // The single point where output is written.
    images.commit();
}

} // namespace

} // namespace ombrel::cli
