#pragma once

#include "simulator/printer_settings.h"
#include "simulator/ticket_renderer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel::printer_app {

// What the render service answers for a job: the tickets as the simulated printer prints
// them, through the same reader and renderer as a job sent to port 9100.
enum class RenderedForm
{
    Png,    // one ticket's image
    Pdf,    // every ticket a page
    Report, // the tickets' warnings and codes as JSON
};

// A code a ticket holds: where its instruction begins, the symbology and the data the
// printer encodes (UPC and EAN guard marks taken out).
struct PrintedCode
{
    std::uint64_t offset = 0;
    std::string kind;
    std::string data;
};

struct TicketReport
{
    std::uint64_t number = 0;
    int width = 0; // dots
    int height = 0;
    bool printed = false; // ended by "<p>"
    std::vector<jobreader::Warning> warnings;
    std::vector<PrintedCode> codes;
};

// The most a PDF or a report may come to, so that no job holds the service's memory: a job
// of 32 MB may print tens of thousands of different tickets of a few kilobytes each.
inline constexpr std::size_t kMostAnswerBytes = std::size_t{64} << 20;

struct RenderedJob
{
    std::uint64_t tickets = 0;
    std::vector<TicketReport> reports; // Report only
    QByteArray body;                   // the PNG or PDF bytes; empty for a missing ticket
    bool too_large = false; // the PDF or the report would pass kMostAnswerBytes: nothing kept
};

// Prints `job` with `renderer`, which keeps its fonts and the dots it drew from job to job
// as the printer's port does. For Png, `ticket` is the one to draw (1-based; the first when
// not given); every ticket is read and counted all the same. `title` titles a PDF.
RenderedJob renderJob(std::string_view job, simulator::TicketRenderer& renderer, RenderedForm form,
                      std::optional<std::uint64_t> ticket, const QString& title);

// The JSON answer of a Report: the ticket count, the paper and every ticket's report.
QJsonObject reportJson(const RenderedJob& job, const simulator::PrinterSettings& settings);

} // namespace ombrel::printer_app
