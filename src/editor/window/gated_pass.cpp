/*
 * Runs the generation pass only while no restore is under way; during one, returns a default
 * PassResult without calling the sink.
 */
#include "editor/window/gated_pass.h"

namespace ombrel::editor {

generator::PassResult runGatedPass(const model::TicketLayout& layout, generator::PassSink* sink,
                                   bool restoring, const generator::PassOptions& options)
{
    if (!restoring)
        return generator::runGenerationPass(layout, sink, options);
    return {};
}

} // namespace ombrel::editor
