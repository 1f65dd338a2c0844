/*
 * Starts a program with posix_spawnp and hands its pid to a detached thread that blocks until the
 * program ends. The launcher and its waiter threads share one counter behind a mutex; Launch
 * raises it, each waiter lowers it and wakes WaitAll.
 */
#include "platform/sdk/program_launcher.h"

#include "platform/log/log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace engine {

struct ProgramLauncher::Children {
  std::mutex mutex;
  std::condition_variable ended;
  size_t running = 0;
};

#ifndef __EMSCRIPTEN__
namespace {

// Blocks until `pid` ends and collects it, so it never lingers as a zombie.
void Collect(int pid) {
  int status = 0;
  // A signal can interrupt waitpid before the child ends, so EINTR retries; any other error ends
  // the wait.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace
#endif

ProgramLauncher::ProgramLauncher() : children_(std::make_shared<Children>()) {}

ProgramLauncher::~ProgramLauncher() = default;

bool ProgramLauncher::Launch(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) {
    log::Error("ProgramLauncher: no program to start");
    return false;
  }
#ifdef __EMSCRIPTEN__
  // A page starts no programs; its native bridge hands addresses to the browser instead.
  log::Error("ProgramLauncher: cannot start ", argv[0], " in a browser");
  return false;
#else
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // The argument vector must end in null: two arguments make three entries.
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    log::Error("ProgramLauncher: cannot start ", argv[0], ": ", std::strerror(rc));
    return false;
  }
  {
    // Counted before the waiter exists; a quick child could otherwise lower the unsigned count
    // below 0.
    std::lock_guard lock(children_->mutex);
    ++children_->running;
  }
  // The waiter holds its own reference to the counter, since it may outlive the launcher.
  std::thread([children = children_, pid] {
    Collect(pid);
    std::lock_guard lock(children->mutex);
    --children->running;
    children->ended.notify_all();
  }).detach();
  return true;
#endif
}

size_t ProgramLauncher::RunningCount() const {
  std::lock_guard lock(children_->mutex);
  return children_->running;
}

void ProgramLauncher::WaitAll() {
  std::unique_lock lock(children_->mutex);
  children_->ended.wait(lock, [this] { return children_->running == 0; });
}

}  // namespace engine
