#include "platform/log/log.h"

#include "platform/text/float_chars.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks;
  bool stderrEnabled = true;
  LogLevel stderrLevel = LogLevel::Info;
  int quietDepth = 0;
};

LogState& State() {
  static LogState state;
  return state;
}

template <class T>
std::string ShortestText(T v) {
  char buf[64];
  auto res = FloatToChars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string Fixed2(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s(buf);
  if (s == "-0.00") s = "0.00";
  return s;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "Debug";
    case LogLevel::Info:
      return "Info";
    case LogLevel::Warning:
      return "Warning";
    case LogLevel::Error:
      return "Error";
  }
  return "Info";
}

std::string VectorText(const glm::vec3& v) {
  return "(" + Fixed2(v.x) + ", " + Fixed2(v.y) + ", " + Fixed2(v.z) + ")";
}

std::string VectorText(const glm::vec2& v) {
  return "(" + Fixed2(v.x) + ", " + Fixed2(v.y) + ")";
}

std::string FloatText(float v) {
  return ShortestText(v);
}
std::string DoubleText(double v) {
  return ShortestText(v);
}

void CaptureSink::Write(LogLevel level, std::string_view message) {
  lines_.push_back({level, std::string(message)});
}

bool CaptureSink::Has(LogLevel level, std::string_view message) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.level == level && l.message == message; });
}

bool CaptureSink::Contains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.message.find(fragment) != std::string::npos; });
}

size_t CaptureSink::Count(LogLevel level) const {
  return static_cast<size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}

namespace log {

void Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.stderrEnabled && s.quietDepth == 0 && level >= s.stderrLevel) {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                 message.data());
  }
  for (auto& sink : s.sinks) sink->Write(level, message);
}

void AddSink(std::shared_ptr<LogSink> sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.push_back(std::move(sink));
}

void RemoveSink(const std::shared_ptr<LogSink>& sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void SetStderrEnabled(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.stderrEnabled = enabled;
}

void SetStderrLevel(LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.stderrLevel = level;
}

bool ParseLevel(std::string_view name, LogLevel& level) {
  for (LogLevel candidate : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    std::string_view known = LogLevelName(candidate);
    if (name.size() == known.size() &&
        std::equal(name.begin(), name.end(), known.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      level = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace log

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) {
  log::AddSink(sink_);
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  ++s.quietDepth;
}

ScopedLogCapture::~ScopedLogCapture() {
  log::RemoveSink(sink_);
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  --s.quietDepth;
}

}  // namespace engine
