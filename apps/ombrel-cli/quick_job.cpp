#include "quick_job.h"

#include "exit_code.h"
#include "restored_layout.h"

#include "files/file_size_bounds.h"
#include "files/output_file.h"
#include "files/run_inputs.h"
#include "generator/generation_pass.h"
#include "generator/job_moment.h"
#include "merge/copy_count.h"
#include "merge/job_pattern.h"
#include "model/unicode_text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel::cli {

namespace {

// What the common form of the command line says.
struct QuickJobLine
{
    std::optional<std::int64_t> copies;
    std::string output; // empty: standard output
    bool command_text = false;
    std::string layout;
};

// A value the full command reads as a value rather than as an option or standard input.
bool plainValue(std::string_view text)
{
    return !text.empty() && text.front() != '-';
}

std::optional<QuickJobLine> readLine(char** arguments)
{
    QuickJobLine line;
    bool copies_given = false;
    bool output_given = false;
    for (char** at = arguments; *at != nullptr; ++at) {
        const std::string_view argument(*at);
        // Names are taken as UTF-8 text; the full command says what is wrong with others.
        if (model::firstInvalidUtf8(argument) != std::string_view::npos)
            return std::nullopt;
        if (argument == "--copies" && !copies_given && at[1] != nullptr) {
            line.copies = merge::parseCopyCount(*++at);
            if (!line.copies || *line.copies < 1)
                return std::nullopt;
            copies_given = true;
        } else if (argument == "-o" && !output_given && at[1] != nullptr && plainValue(at[1])) {
            line.output = *++at;
            output_given = true;
        } else if (argument == "--command-text" && !line.command_text) {
            line.command_text = true;
        } else if (plainValue(argument) && line.layout.empty()) {
            line.layout = argument;
        } else {
            return std::nullopt;
        }
    }
    if (line.layout.empty() || model::firstInvalidUtf8(line.output) != std::string_view::npos)
        return std::nullopt;
    return line;
}

// The layout file's bytes; nothing when it is not a regular file that reads whole.
std::optional<std::string> readLayoutFile(const std::string& path)
{
    struct stat status
    {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uintmax_t>(status.st_size) > files::kMaxLayoutFileSize)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad() || bytes.size() > files::kMaxLayoutFileSize)
        return std::nullopt;
    return bytes;
}

generator::JobMoment localMoment()
{
    generator::JobMoment moment;
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &moment.time);
    return moment;
}

// The layout as the full command prints it: its copies, or the file's own (at least 1, at
// most a pass's), the moment stamped in.
model::TicketLayout layoutToPrint(const std::string& bytes, const QuickJobLine& line)
{
    model::TicketLayout layout = restoredLayout(bytes);
    const std::int64_t copies =
        line.copies ? *line.copies
                    : std::clamp<std::int64_t>(generator::requestedCopies(layout.copies), 1,
                                               generator::kMaxCopies);
    layout.copies = std::to_string(copies);
    generator::stampJobMoment(layout, localMoment());
    return layout;
}

// The job's bytes to `out`, as the full command writes them.
template <typename Out> void writeJob(const model::TicketLayout& layout, bool commandText, Out out)
{
    const auto part =
        commandText ? merge::JobPattern::Output::CommandText : merge::JobPattern::Output::PrintJob;
    const std::function<void(std::string_view)> sink = out;
    merge::JobPattern numbered(layout, {});
    if (numbered.numbers() && numbered.usable()) {
        numbered.write(layout, 0, part, sink);
        return;
    }
    merge::JobPattern::write(generator::runGenerationPass(layout), part, sink);
}

// The line the full command's progress shows on a terminal once a run takes long, and
// takes away at its end.
void showProgress(std::chrono::steady_clock::time_point start)
{
    using namespace std::chrono;
    if (isatty(STDERR_FILENO) != 1 || steady_clock::now() - start < milliseconds(2000))
        return;
    std::fputs("\rombrel-cli job: record 1 of 1\x1b[K", stderr);
    std::fflush(stderr);
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
}

int outputFailed(const files::OutputError& error, const files::OutputFile& output)
{
    std::fprintf(stderr, "ombrel-cli job: standard output: cannot be written: %s; %s\n",
                 error.what(),
                 output.replacesWhole() ? "nothing was written" : "part of it may have gone out");
    return error.cause() == files::OutputError::Cause::ForeignLink ? kBadInput : kOutputFailed;
}

} // namespace

std::optional<int> runQuickJob(char** arguments)
{
    if (std::getenv("SOURCE_DATE_EPOCH") != nullptr)
        return std::nullopt;
    const std::optional<QuickJobLine> line = readLine(arguments);
    if (!line)
        return std::nullopt;
    const std::optional<std::string> bytes = readLayoutFile(line->layout);
    if (!bytes)
        return std::nullopt;
    std::unique_ptr<files::OutputFile> output;
    model::TicketLayout layout;
    try {
        layout = layoutToPrint(*bytes, *line);
        if (line->output.empty()) {
            std::fflush(stdout);
            output = std::make_unique<files::OutputFile>(files::OutputFile::StandardOutput{});
        } else {
            // An output that is the layout itself is the full command's to refuse.
            files::RunInputs inputs;
            inputs.add(line->layout);
            if (inputs.inputAt(line->output))
                return std::nullopt;
            const std::filesystem::path place =
                std::filesystem::absolute(line->output).lexically_normal();
            files::removeLeftoverTemporaries(place.parent_path().string());
            output = std::make_unique<files::OutputFile>(line->output);
        }
    } catch (const std::exception&) {
        return std::nullopt; // nothing written yet
    }

    const auto start = std::chrono::steady_clock::now();
    try {
        writeJob(layout, line->command_text, [&](std::string_view part) { output->write(part); });
        showProgress(start);
        output->commit();
    } catch (const files::OutputError& error) {
        // A file is left as it was: the full command runs again and says why.
        if (output->replacesWhole())
            return std::nullopt;
        return outputFailed(error, *output);
    } catch (const std::bad_alloc&) {
        if (output->replacesWhole())
            return std::nullopt;
        std::fputs("ombrel-cli: there is not enough memory for this run; nothing was written\n",
                   stderr);
        return kOutputFailed;
    }
    return kSuccess;
}

} // namespace ombrel::cli
