// How much memory this process holds, as the operating system counts it.
//
// Read on demand from the kernel's account of the process (/proc/self/status on Linux); both
// figures are in kibibytes. Where the account cannot be read, both are 0, so a caller comparing
// figures sees no growth rather than a false one. In a browser (or node) both are the size of the
// module's heap, which never shrinks.
#pragma once

namespace engine {

struct ResidentMemory {
  long residentKb = 0;  // pages of the process in memory now
  long peakKb = 0;      // the most it held at any moment since it started
};

ResidentMemory ReadResidentMemory();

}  // namespace engine
