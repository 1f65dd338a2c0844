// What the fuzz targets share: one engine context, a quiet log and a check that stops the run
// with a message.
//
// A failed check aborts, so libFuzzer keeps the input as a crash (crash-<hash>) like any
// sanitizer report.
#pragma once

#include "platform/context/engine_context.h"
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

// Binds one engine context to the fuzzing thread for the whole run; the targets that need a
// fresh store for an input put one in it.
inline void BindContext() {
  static engine::EngineContext context;
  static engine::ContextBinding bound(context);
}

// Aborts with `what` unless `ok`.
inline void Check(bool ok, std::string_view what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace fuzz
