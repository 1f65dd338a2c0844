#include "platform/process/memory.h"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

// A page holds its module's heap; the heap only ever grows, so its size is also the peak.
ResidentMemory ReadResidentMemory() {
  auto kb = static_cast<long>(emscripten_get_heap_size() / 1024);
  return {kb, kb};
}

#else

ResidentMemory ReadResidentMemory() {
  ResidentMemory memory;
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return memory;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    long kb = 0;
    if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) memory.residentKb = kb;
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) memory.peakKb = kb;
  }
  std::fclose(status);
  return memory;
}

#endif

}  // namespace engine
