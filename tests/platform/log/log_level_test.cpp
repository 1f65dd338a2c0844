// The console log's levels: BRICK_LOG's names, and debug lines that sinks keep.
#include "platform/log/log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(LogLevel, NamesReadBackInAnyCaseAndNothingElseIsALevel) {
  const struct {
    const char* name;
    bool known;
    LogLevel level;
  } cases[] = {
      {"debug", true, LogLevel::Debug},     {"INFO", true, LogLevel::Info},
      {"Warning", true, LogLevel::Warning}, {"error", true, LogLevel::Error},
      {"", false, LogLevel::Error},         {"warn", false, LogLevel::Error},
      {"verbose", false, LogLevel::Error},  {"info ", false, LogLevel::Error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogLevel level = LogLevel::Error;
    EXPECT_EQ(log::ParseLevel(c.name, level), c.known);
    EXPECT_EQ(level, c.level);  // untouched when the name is refused
  }
}

TEST(LogLevel, DebugLinesReachTheSinks) {
  ScopedLogCapture capture;
  log::Debug("vibrate ", 20, " ms");
  EXPECT_TRUE(capture->Has(LogLevel::Debug, "vibrate 20 ms"));
  EXPECT_STREQ(LogLevelName(LogLevel::Debug), "Debug");
}

}  // namespace
}  // namespace engine
