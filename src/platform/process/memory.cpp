#include "platform/process/memory.h"

#include <cstdio>

namespace engine {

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

}  // namespace engine
