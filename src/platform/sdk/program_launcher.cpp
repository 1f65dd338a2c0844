#include "platform/sdk/program_launcher.h"

#include "platform/log/log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace engine {

ProgramLauncher::~ProgramLauncher() {
  ReapEnded();
}

bool ProgramLauncher::Launch(const std::vector<std::string>& argv) {
  ReapEnded();
  if (argv.empty() || argv[0].empty()) {
    log::Error("ProgramLauncher: no program to start");
    return false;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    log::Error("ProgramLauncher: cannot start ", argv[0], ": ", std::strerror(rc));
    return false;
  }
  running_.push_back(pid);
  return true;
}

size_t ProgramLauncher::ReapEnded() {
  std::erase_if(running_, [](int pid) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    // Ended, or no longer our child (someone else reaped it).
    return r == pid || (r < 0 && errno == ECHILD);
  });
  return running_.size();
}

void ProgramLauncher::WaitAll() {
  for (int pid : running_) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  running_.clear();
}

}  // namespace engine
