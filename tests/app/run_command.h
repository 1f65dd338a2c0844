// Runs a command line for the tests that drive the built brickrun from outside.
#pragma once

#include <string>

namespace brick::testing {

// Runs `command` through the shell; returns its exit status (-1 when it could not run or was
// killed by a signal), with what it wrote to stdout in `output`. Append " 2>&1" to the command
// to have its errors too.
int RunCommand(const std::string& command, std::string& output);

}  // namespace brick::testing
