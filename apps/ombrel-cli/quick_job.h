#pragma once

#include <optional>

namespace ombrel::cli {

// `ombrel-cli job` in its common form, made without Qt so that a script's job starts as fast
// as a small C tool: `job [--copies N] [-o FILE] [--command-text] LAYOUT`, a layout file that
// reads, no SOURCE_DATE_EPOCH. It writes the same bytes, messages and exit status as the full
// command. `arguments` are those after "job", ended by a null pointer.
//
// Returns the exit status when it ran the job; nothing when it left it to the full command
// (another option, a value it does not take, an input or output it cannot use) without
// having written anything, so that the full command runs it and says what is wrong in its
// own words.
std::optional<int> runQuickJob(char** arguments);

} // namespace ombrel::cli
