#pragma once

// The memory of this process as the system counts it, for the benchmarks' memory figures.

namespace ombrel::bench {

// A figure of /proc/self/status in kB, by its key ("VmRSS:", "VmHWM:"); 0 where there is
// none.
double statusKiB(const char* key);

// Lets the next VmHWM reading start from the memory in use now.
void resetPeakMemory();

} // namespace ombrel::bench
