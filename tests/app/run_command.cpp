/*
 * Captures a shell command's output through a popen pipe, then decodes the wait status that pclose
 * hands back.
 */
#include "app/run_command.h"

#include <sys/wait.h>

#include <cstdio>
#include <memory>

namespace brick::testing {

int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return -1;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  // release() gives up ownership first, so the deleter cannot close the pipe twice.
  int status = pclose(pipe.release());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace brick::testing
