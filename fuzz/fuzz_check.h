// What the fuzz targets share: a quiet log and a check that stops the run with a message.
//
// A failed check aborts, so libFuzzer keeps the input as a crash (crash-<hash>) like any
// sanitizer report.
#pragma once

#include "platform/log/log.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

// Turns the stderr log off: a fuzz run logs millions of warnings about its own bad inputs.
// Set BRICK_FUZZ_LOG=1 to keep it when replaying one input.
inline void QuietLog() {
  const char* keep = std::getenv("BRICK_FUZZ_LOG");
  engine::log::SetStderrEnabled(keep && *keep == '1');
}

// Aborts with `what` unless `ok`.
inline void Check(bool ok, std::string_view what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace fuzz
