#pragma once

namespace ombrel::model {

// Every pass builds the command texts anew; at high copy counts they run to megabytes.
// By default the C library hands such blocks back to the system when they are freed, and
// the next pass pays a page fault for every 4 KB it writes again. Keeping freed memory for
// reuse makes a pass at 10,000 copies several times faster. Call once at program start.
void keepFreedMemoryForReuse();

} // namespace ombrel::model
