#include "platform/process/process_age.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

#include <time.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

// The fields after the command name are separated by single spaces; starttime is the 22nd
// field of the line, the 20th after the name.
constexpr int kStartTimeFieldAfterName = 20;

}  // namespace

std::optional<long long> StartTicksFromStat(std::string_view statLine) {
  size_t nameEnd = statLine.rfind(')');
  if (nameEnd == std::string_view::npos) return std::nullopt;
  std::string_view rest = statLine.substr(nameEnd + 1);
  size_t at = 0;
  for (int field = 0; field < kStartTimeFieldAfterName; ++field) {
    at = rest.find(' ', at);
    if (at == std::string_view::npos) return std::nullopt;
    ++at;
  }
  long long ticks = 0;
  auto [end, error] = std::from_chars(rest.data() + at, rest.data() + rest.size(), ticks);
  if (error != std::errc() || end == rest.data() + at || ticks < 0) return std::nullopt;
  return ticks;
}

#ifdef __EMSCRIPTEN__

// A page's clock starts at navigation (node's at its start), before the module is fetched.
std::optional<double> SecondsSinceProcessStart() {
  return emscripten_get_now() / 1000.0;
}

#else

std::optional<double> SecondsSinceProcessStart() {
  std::ifstream file("/proc/self/stat");
  std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::optional<long long> ticks = StartTicksFromStat(line);
  long ticksPerSecond = sysconf(_SC_CLK_TCK);
  // The start is counted from boot, including time suspended: so is CLOCK_BOOTTIME.
  timespec now{};
  if (!ticks || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
    return std::nullopt;
  double started = static_cast<double>(*ticks) / static_cast<double>(ticksPerSecond);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
}

#endif

}  // namespace engine
