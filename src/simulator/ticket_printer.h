#pragma once

#include "jobreader/job_reader.h"
#include "ticket_renderer.h"

#include <functional>
#include <string_view>
#include <vector>

namespace ombrel::simulator {

// The simulated printer as a library: feed it a job's bytes as they come, in pieces of
// any size, and it hands over each ticket as an image with its warnings as soon as the
// ticket's "<p>" has arrived. It holds one ticket at a time, never the job.
//
//     TicketPrinter printer(settings, [](RenderedTicket&& t) { save(t.image); });
//     printer.feed(bytes);   // as often as bytes arrive
//     printer.finish();      // the job ended: an unfinished ticket comes out with a warning
class TicketPrinter
{
public:
    using TicketHandler = std::function<void(RenderedTicket&&)>;

    TicketPrinter(PrinterSettings settings, TicketHandler handler,
                  jobreader::ReaderLimits limits = {});

    void feed(std::string_view bytes);
    // Ends the job; the next byte fed starts a new one, counted from offset 0.
    void finish();

    const PrinterSettings& settings() const { return renderer_.settings(); }

private:
    TicketHandler handler_;
    TicketRenderer renderer_;
    jobreader::JobReader reader_;
};

// Every ticket of a whole job.
std::vector<RenderedTicket> printJob(std::string_view job, const PrinterSettings& settings = {});

} // namespace ombrel::simulator
