/*
 * Carries log lines from the free functions to the calling thread's hub and on to stderr. The hub
 * hands a line to its sinks, then to its upstream, and answers whether the console may show it.
 * The console's switch and level belong to the whole process and filter stderr alone, so sinks
 * also get lines the console drops. ScopedLogHub and ScopedLogCapture change this routing for a
 * scope and undo it when they end.
 */
#include "platform/log/log.h"

#include "platform/text/float_chars.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

// The process's console: one stderr, so one switch and one level.
std::atomic<bool> consoleEnabled{true};
std::atomic<LogLevel> consoleLevel{LogLevel::Info};
std::mutex consoleMutex;

thread_local LogHub* threadHub = nullptr;

void WriteConsole(LogLevel level, std::string_view message) {
  if (!consoleEnabled.load() || level < consoleLevel.load()) return;
  std::lock_guard lock(consoleMutex);
  // The length is passed along because a string_view need not end in a null character.
  std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
               message.data());
}

template <class T>
std::string ShortestText(T v) {
  char buf[64];
  auto res = FloatToChars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string Fixed2(float v) {
  // Room for the longest finite float: a sign, 39 digits, the point, two decimals and the
  // terminator make 44.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s(buf);
  // A small negative such as -0.001 rounds to "-0.00"; it is written as plain zero.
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
  // Reached only by a value that is none of the enumerators above.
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

void LogHub::AddSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(std::move(sink));
}

void LogHub::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(mutex_);
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

bool LogHub::Write(LogLevel level, std::string_view message) {
  bool loud;
  {
    std::lock_guard lock(mutex_);
    // The lock keeps other threads from changing the list during the loop.
    for (auto& sink : sinks_) sink->Write(level, message);
    loud = quietDepth_ == 0;
  }
  // The upstream gets the line even when this hub is quiet, and either one can keep it off the
  // console: a capture on the upstream also silences the hubs below it.
  if (upstream_ && !upstream_->Write(level, message)) loud = false;
  return loud;
}

void LogHub::Quiet(bool on) {
  std::lock_guard lock(mutex_);
  // A depth rather than a flag, so captures can overlap: with two active, ending one leaves 1 and
  // the hub stays quiet.
  quietDepth_ += on ? 1 : -1;
}

ScopedLogHub::ScopedLogHub(LogHub* hub) : previous_(log::SetThreadHub(hub)) {}

ScopedLogHub::~ScopedLogHub() {
  log::SetThreadHub(previous_);
}

namespace log {

LogHub* ThreadHub() {
  return threadHub;
}

std::shared_ptr<LogHub> SharedThreadHub() {
  // The bound hub must be owned by a shared_ptr, or shared_from_this throws.
  return threadHub ? threadHub->shared_from_this() : nullptr;
}

LogHub* SetThreadHub(LogHub* hub) {
  return std::exchange(threadHub, hub);
}

void Write(LogLevel level, std::string_view message) {
  // Without a hub the line goes straight to the console.
  bool toConsole = threadHub ? threadHub->Write(level, message) : true;
  if (toConsole) WriteConsole(level, message);
}

void AddSink(std::shared_ptr<LogSink> sink) {
  if (!threadHub) {
    WriteConsole(LogLevel::Error, "log: a sink added on a thread with no log hub is ignored");
    return;
  }
  threadHub->AddSink(std::move(sink));
}

void RemoveSink(const std::shared_ptr<LogSink>& sink) {
  if (threadHub) threadHub->RemoveSink(sink);
}

void SetStderrEnabled(bool enabled) {
  consoleEnabled = enabled;
}

void SetStderrLevel(LogLevel level) {
  consoleLevel = level;
}

bool ParseLevel(std::string_view name, LogLevel& level) {
  for (LogLevel candidate : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    std::string_view known = LogLevelName(candidate);
    // Sizes are compared first because std::equal reads as many characters of known as name has.
    // "WARNING" matches "Warning"; "warn" matches nothing and leaves level untouched.
    if (name.size() == known.size() &&
        std::equal(name.begin(), name.end(), known.begin(), [](char a, char b) {
          // tolower is undefined for negative values, which a plain char may hold.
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

ScopedLogCapture::ScopedLogCapture() : hub_(nullptr), sink_(std::make_shared<CaptureSink>()) {
  // A thread with no hub gets one for the life of the capture, so its lines have somewhere to be
  // caught.
  if (!threadHub) {
    own_ = std::make_shared<LogHub>();
    ownBinding_ = std::make_unique<ScopedLogHub>(own_.get());
  }
  // Kept as a plain pointer, so a hub that was already bound must outlive the capture.
  hub_ = threadHub;
  hub_->AddSink(sink_);
  hub_->Quiet(true);
}

ScopedLogCapture::~ScopedLogCapture() {
  // Undone on the hub saved at the start, since the thread may have another one bound by now.
  hub_->Quiet(false);
  hub_->RemoveSink(sink_);
}

}  // namespace engine
