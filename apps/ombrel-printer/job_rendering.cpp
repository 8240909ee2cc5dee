/*
 * Turns a print job into the render service's answer by feeding it to a JobReader whose callback
 * draws each ticket with the shared renderer and keeps only what the chosen form needs: one
 * ticket's PNG, the PDF's pages, or per-ticket reports. The callback also keeps a rough size of
 * the PDF bytes and the report; once that passes kMostAnswerBytes it frees both and sets
 * too_large, yet goes on counting tickets. reportJson then turns the kept reports into the JSON
 * answer.
 */
#include "job_rendering.h"

#include "jobreader/job_reader.h"
#include "simulator/ticket_files.h"
#include "simulator/ticket_pdf.h"

#include <QJsonArray>

#include <variant>

namespace ombrel::printer_app {

namespace {

// Collects a ticket's code instructions in the order they appear; a code without a symbology gets
// an empty kind.
std::vector<PrintedCode> codesOf(const jobreader::Ticket& ticket)
{
    std::vector<PrintedCode> codes;
    for (const jobreader::Instruction& instruction : ticket.instructions) {
        if (const auto* code = std::get_if<jobreader::Code>(&instruction.drawing)) {
            codes.push_back({instruction.offset,
                             code->symbology ? std::string(code->symbology->name) : std::string(),
                             code->data});
        }
    }
    return codes;
}

QString text(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

RenderedJob renderJob(std::string_view job, simulator::TicketRenderer& renderer, RenderedForm form,
                      std::optional<std::uint64_t> ticket, const QString& title)
{
    const simulator::PrinterSettings& settings = renderer.settings();
    RenderedJob rendered;
    // Ticket numbers start at 1, so an absent ticket picks the first.
    const std::uint64_t wanted = ticket.value_or(1);
    std::string pdf_bytes;
    std::size_t report_bytes = 0; // about what the report's JSON takes
    simulator::TicketPdf pdf(title, settings.dotsPerInch(),
                             [&](std::string_view bytes) { pdf_bytes.append(bytes); });
    jobreader::JobReader reader([&](jobreader::Ticket&& read) {
        ++rendered.tickets;
        std::vector<PrintedCode> codes;
        // The codes are taken here because the ticket is moved into the renderer on the next line.
        if (form == RenderedForm::Report)
            codes = codesOf(read);
        const simulator::RenderedTicket drawn = renderer.render(std::move(read));
        switch (form) {
        case RenderedForm::Png:
            // Only the ticket whose number matches is encoded; when none matches, body stays
            // empty.
            if (drawn.number == wanted) {
                const std::string png = simulator::ticketPng(drawn);
                rendered.body = QByteArray(png.data(), static_cast<qsizetype>(png.size()));
            }
            break;
        case RenderedForm::Pdf:
            // Once too large, no more pages are added, but tickets are still counted.
            if (!rendered.too_large)
                pdf.addTicket(drawn);
            break;
        case RenderedForm::Report:
            // Rough JSON cost: 96 per ticket, 40 plus the reason per warning, 48 plus kind and
            // data per code; a ticket with one 10-byte reason and one code of kind 7 and data 12
            // bytes adds 96 + 50 + 67 = 213.
            report_bytes += 96;
            for (const jobreader::Warning& warning : drawn.warnings)
                report_bytes += 40 + warning.reason.size();
            for (const PrintedCode& code : codes)
                report_bytes += 48 + code.kind.size() + code.data.size();
            if (!rendered.too_large)
                rendered.reports.push_back({drawn.number, drawn.image.width(), drawn.image.height(),
                                            drawn.printed, drawn.warnings, std::move(codes)});
            break;
        }
        // Checked after every ticket, so at most one ticket passes the limit before everything is
        // dropped.
        if (pdf_bytes.size() + report_bytes > kMostAnswerBytes && !rendered.too_large) {
            rendered.too_large = true;
            // Swapping with empty containers gives their memory back, which clear() would keep.
            std::string().swap(pdf_bytes);
            std::vector<TicketReport>().swap(rendered.reports);
        }
    });
    reader.feed(job);
    reader.finish();
    // An oversized PDF is never finished, so body stays empty.
    if (form == RenderedForm::Pdf && !rendered.too_large) {
        pdf.finish();
        rendered.body = QByteArray(pdf_bytes.data(), static_cast<qsizetype>(pdf_bytes.size()));
    }
    return rendered;
}

// Numbers and offsets are cast to qint64 because QJsonValue holds no unsigned 64-bit integers.
QJsonObject reportJson(const RenderedJob& job, const simulator::PrinterSettings& settings)
{
    QJsonArray tickets;
    for (const TicketReport& report : job.reports) {
        QJsonArray warnings;
        for (const jobreader::Warning& warning : report.warnings)
            warnings.append(QJsonObject{{"offset", static_cast<qint64>(warning.offset)},
                                        {"reason", text(warning.reason)}});
        QJsonArray codes;
        for (const PrintedCode& code : report.codes)
            codes.append(QJsonObject{{"offset", static_cast<qint64>(code.offset)},
                                     {"kind", text(code.kind)},
                                     {"data", text(code.data)}});
        tickets.append(QJsonObject{{"number", static_cast<qint64>(report.number)},
                                   {"width", report.width},
                                   {"height", report.height},
                                   {"printed", report.printed},
                                   {"warnings", warnings},
                                   {"codes", codes}});
    }
    return QJsonObject{{"ticket_count", static_cast<qint64>(job.tickets)},
                       {"dpi", settings.dpi},
                       {"dots_per_inch", settings.dotsPerInch()},
                       {"tickets", tickets}};
}

} // namespace ombrel::printer_app
