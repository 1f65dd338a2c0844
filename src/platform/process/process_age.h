// How long this process has been running, as the kernel counts it from the moment it was
// created: before the dynamic loader, static initialisers and main(), so everything a player
// waits for at start-up is inside the figure.
//
// Read on demand from /proc/self/stat (Linux). The kernel keeps a process's start in clock
// ticks (sysconf(_SC_CLK_TCK), normally 100 per second), so the age is exact to one tick:
// it reads up to 10 ms long. For a finer figure, a launcher notes the time just before it starts
// the process and compares it with the wall clock the process reports. In a browser the age is
// counted from the page's navigation (performance.now()), in node from node's start.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Seconds since this process was created, or nothing where the kernel's account cannot be
// read.
std::optional<double> SecondsSinceProcessStart();

// The start time field ("starttime", clock ticks after boot) of a /proc/<pid>/stat line, or
// nothing when the line is not one. The command name in parentheses may hold spaces and ')'.
std::optional<long long> StartTicksFromStat(std::string_view statLine);

}  // namespace engine
