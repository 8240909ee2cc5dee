/*
 * While a layout is being restored no generation pass runs; only the printer address colour is
 * worked out from the socket, and the rest of the result stays as default-built.
 */
#include "gated_pass.h"

namespace ombrel::editor {

generator::PassResult runGatedPass(const model::TicketLayout& layout,
                                   const generator::SocketState& socket, generator::PassSink* sink,
                                   bool restoring, const generator::PassOptions& options)
{
    if (!restoring)
        return generator::runGenerationPass(layout, socket, sink, options);
    generator::PassResult result;
    result.ip_address_colour = generator::addressColour(socket);
    return result;
}

} // namespace ombrel::editor
