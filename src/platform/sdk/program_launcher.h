// Starts other programs for the desktop services, without a shell.
//
// The program is looked up on PATH (unless its name contains a '/') and started with
// posix_spawnp; every argument reaches it as one element of its argument vector, exactly as
// given, so no text is ever parsed as a command line. The launcher does not wait for what it
// starts, but nothing it starts is left a zombie: each program gets a waiter thread that
// collects it the moment it ends, whether or not the game ever opens another one. A program
// still running when the launcher goes is left to run; its waiter still collects it.
// Launch and the counts may be called from the main thread only. In a browser nothing can be
// started: Launch refuses, logged.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ProgramLauncher {
 public:
  ProgramLauncher();
  virtual ~ProgramLauncher();
  ProgramLauncher(const ProgramLauncher&) = delete;
  ProgramLauncher& operator=(const ProgramLauncher&) = delete;

  // Starts argv[0] with `argv` as its argument vector. False, logged, if argv is empty or the
  // program could not be started.
  virtual bool Launch(const std::vector<std::string>& argv);
  // How many programs started here have not ended (or not yet been collected).
  size_t RunningCount() const;
  // Waits until every program started here has ended and been collected. For tests and tools.
  void WaitAll();

 private:
  struct Children;
  std::shared_ptr<Children> children_;  // shared with the waiter threads
};

}  // namespace engine
