// ombrel-cli job: the print job of a saved layout, byte for byte what PRINT sends.

#include "commands.h"
#include "job_output.h"
#include "kept_serial.h"
#include "layout_input.h"
#include "progress_line.h"
#include "shared_serial.h"
#include "ticket_run.h"

#include <QCommandLineOption>

#include <optional>

namespace ombrel::cli {

namespace {

// The job goes out pass by pass, so a merge of any length holds one record's job at a time.
void writeJob(TicketRun& run, JobOutput& output, bool commandText, ProgressLine& progress)
{
    // Chooses which part of each record's pass is written: the command text, or the whole print
    // job.
    const auto part =
        commandText ? merge::JobPattern::Output::CommandText : merge::JobPattern::Output::PrintJob;
    // Each next() begins the following record, and writePass hands its bytes straight to the
    // output, so no more than one record's job is held at a time.
    while (run.next()) {
        run.writePass(part, [&](std::string_view bytes) { output.write(bytes); });
        // The progress line is redrawn only when it is due, not once per record, and it is cleared
        // before the output is committed.
        if (progress.due())
            progress.show(QStringLiteral("record %1 of %2")
                              .arg(countText(run.passesBegun()), countText(run.passCount())));
    }
    progress.clear();
    output.commit();
}

} // namespace

int runJobCommand(const QStringList& arguments)
{
    CommandLine commandLine(
        "job", "LAYOUT",
        "Writes the print job of a saved layout file: byte for byte what the window's PRINT "
        "sends\nfor that layout after \"restore\" in a new window, with the copies asked for.",
        QStringLiteral("Without -o the job goes to standard output. With -o, FILE appears only "
                       "when the whole job is\nin it; a run that fails leaves an existing FILE "
                       "as it was.\n\n%1\n%2")
            .arg(TicketOptionSet::kMergeHelp, kExitCodeHelp));
    commandLine.addArgument("LAYOUT", "A layout file as the window saves it, or - for standard "
                                      "input.");
    const QCommandLineOption output({"o", "output"},
                                    "Writes the job to FILE instead of standard output.", "FILE");
    const QCommandLineOption commandText(
        "command-text",
        "Writes the visible command text instead, as the window's command pane holds it before "
        "it breaks it into paragraphs: every line of every ticket but the graphics, without "
        "\"<p>\".");
    const QCommandLineOption saveSerial(
        "save-serial", "Once the whole job is written, writes the serial's next number back "
                       "into LAYOUT: the first ticket's number plus the step for each ticket. "
                       "The file is locked for the whole run, so that runs of the same layout "
                       "take turns and never print the same number.");
    commandLine.addOption(output);
    commandLine.addOption(commandText);
    commandLine.addOption(saveSerial);
    const TicketOptionSet ticketOptions(commandLine);
    const SharedSerialOptionSet sharedSerialOptions(commandLine);
    // LAYOUT is the one positional argument, so positional()[0] below always exists once parse
    // returns nothing.
    if (const std::optional<int> done = commandLine.parse(arguments, 1))
        return *done;

    try {
        const TicketOptions options = ticketOptions.read();
        // An -o with an empty value is refused; an empty path would otherwise be taken as standard
        // output.
        if (commandLine.isSet(output) && commandLine.value(output).isEmpty())
            throw commandLine.usageError(
                QStringLiteral("-o names no file; leave it out for standard output"));
        const QString path = commandLine.positional()[0];
        std::optional<SharedSerial> shared;
        // The two ways of keeping the serial exclude each other. The shared numbers are reserved
        // only after the run is built, once it knows how many tickets it needs.
        if (sharedSerialOptions.isSet()) {
            if (commandLine.isSet(saveSerial))
                throw commandLine.usageError(QStringLiteral(
                    "--save-serial and --serial-from both keep the serial; give one of them"));
            shared.emplace(sharedSerialOptions.read());
        }
        std::optional<KeptSerial> kept;
        // The layout is locked and read before the run begins, so the layout printed is the one
        // whose serial is written back, and other runs of it wait.
        if (commandLine.isSet(saveSerial))
            kept.emplace(keptLayoutFile(commandLine, path));
        const model::TicketLayout layout = kept ? keptLayout(*kept, path) : readLayout(path);
        TicketRun run(layout, options);
        if (shared)
            shared->reserve(run);
        try {
            // The guard is given LAYOUT and the options, so an output that names one of the run's
            // inputs is refused before anything is written.
            const OutputGuard guard(commandLine.positional()[0], options);
            JobOutput out(commandLine.value(output), guard);
            ProgressLine progress("ombrel-cli job");
            writeJob(run, out, commandLine.isSet(commandText), progress);
        } catch (const CliError&) {
            // With -o, a job that failed left nothing behind; on standard output part of it
            // may have gone, and its numbers stay taken.
            if (shared && commandLine.isSet(output))
                shared->giveBack();
            throw;
        }
        // The serial is saved only after the output is committed. Starting at 100 with step 1, a
        // run of 5 tickets saves 105.
        if (kept)
            kept->save(layout, run.serial().nextAfter(run.ticketCount()));
        return kSuccess;
    } catch (const CliError& error) {
        // Every CliError, from reading the options to saving the serial, is told here once, after
        // the sub-command's name.
        return commandLine.report(error);
    }
}

} // namespace ombrel::cli
