#include "gated_pass.h"

namespace ombrel::editor {

generator::PassResult runGatedPass(const model::TicketLayout& layout, generator::PassSink* sink,
                                   bool restoring)
{
    if (!restoring)
        return generator::runGenerationPass(layout, sink);
    return {};
}

} // namespace ombrel::editor
