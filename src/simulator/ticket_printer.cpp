/*
 * Joins a job reader to a ticket renderer: each ticket the reader completes from the fed bytes is
 * rendered at once and handed to the handler, and printJob gathers a whole job's tickets into one
 * vector.
 */
#include "ticket_printer.h"

#include <utility>

namespace ombrel::simulator {

// The reader's callback uses handler_ and renderer_, which are declared before reader_ and so are
// built first.
TicketPrinter::TicketPrinter(PrinterSettings settings, TicketHandler handler,
                             jobreader::ReaderLimits limits)
    : handler_(std::move(handler)), renderer_(settings),
      reader_([this](jobreader::Ticket&& ticket) { handler_(renderer_.render(std::move(ticket))); },
              limits)
{}

void TicketPrinter::feed(std::string_view bytes)
{
    reader_.feed(bytes);
}

void TicketPrinter::finish()
{
    reader_.finish();
}

std::vector<RenderedTicket> printJob(std::string_view job, const PrinterSettings& settings)
{
    std::vector<RenderedTicket> tickets;
    TicketPrinter printer(settings,
                          [&](RenderedTicket&& ticket) { tickets.push_back(std::move(ticket)); });
    printer.feed(job);
    printer.finish();
    return tickets;
}

} // namespace ombrel::simulator
