#pragma once

#include "generator/generation_pass.h"

namespace ombrel::editor {

// The window's generation pass. While a restore is writing the layout member by member,
// the layout is half old and half new: the pass then leaves the command text and the job
// empty and draws nothing.
generator::PassResult runGatedPass(const model::TicketLayout& layout, generator::PassSink* sink,
                                   bool restoring, const generator::PassOptions& options = {});

} // namespace ombrel::editor
