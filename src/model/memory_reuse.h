#pragma once

namespace ombrel::model {

// Every pass builds the command texts anew; at high copy counts they run to megabytes.
// By default the C library hands such blocks back to the system when they are freed, and
// the next pass pays a page fault for every 4 KB it writes again. Keeping freed memory for
// reuse makes a pass at 10,000 copies several times faster. Call once at program start.
void keepFreedMemoryForReuse();

// Asks the system to back the next megabytes of the heap with large pages (2 MB), where it
// has them. A window's start writes some twenty megabytes of new memory (its controls, the
// image its first frame is painted into); a page fault for every 4 KB of it costs a virtual
// machine a visible part of the start-up, and large pages make those faults a handful. The
// memory a program takes stays what it writes, rounded to large pages. Call once, right
// after keepFreedMemoryForReuse(), which keeps blocks of this size on the heap.
void backHeapWithLargePages();

} // namespace ombrel::model
