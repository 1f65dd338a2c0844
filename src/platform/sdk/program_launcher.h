// Starts other programs for the desktop services, without a shell.
//
// The program is looked up on PATH (unless its name contains a '/') and started with
// posix_spawnp; every argument reaches it as one element of its argument vector, exactly as
// given, so no text is ever parsed as a command line. The launcher does not wait for what it
// starts: ended programs are collected by the next Launch, ReapEnded or the destructor, and one
// still running at the destructor is left to run. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {

class ProgramLauncher {
 public:
  ProgramLauncher() = default;
  virtual ~ProgramLauncher();
  ProgramLauncher(const ProgramLauncher&) = delete;
  ProgramLauncher& operator=(const ProgramLauncher&) = delete;

  // Starts argv[0] with `argv` as its argument vector. False, logged, if argv is empty or the
  // program could not be started.
  virtual bool Launch(const std::vector<std::string>& argv);
  // Collects the programs started here that have ended; returns how many are still running.
  size_t ReapEnded();
  // Waits until every program started here has ended. For tests and tools.
  void WaitAll();

 private:
  std::vector<int> running_;  // process ids
};

}  // namespace engine
