// The console log: debug, information, warning and error lines in UTF-8. Debug lines are the
// engine's chatter (one per vibration, say): kept by sinks, hidden on stderr unless asked for.
//
// A line goes to the console (stderr) and to every sink of the calling thread's LogHub: the hub
// of the engine context bound to the thread (see platform/context/engine_context.h), or the one
// an SDK's worker was handed when it was made. A thread with no hub writes to the console only.
// Tests install a CaptureSink to read what was logged. Messages are built by concatenating their
// parts with Concat(): integers in decimal, floats in their shortest round-trip form, booleans as
// "True" or "False", vectors as "(x, y, z)" with two decimals.
//
// The console is the process's own, so its switch and level are too; everything else belongs to
// a hub. Safe to call from any thread.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// "Debug", "Info", "Warning" or "Error".
const char* LogLevelName(LogLevel level);

// Vector text: "(1.00, 2.50, -3.00)".
std::string VectorText(const glm::vec3& v);
std::string VectorText(const glm::vec2& v);

// Shortest text that reads back to the same float ("0.3", "1", "1e+10").
std::string FloatText(float v);
std::string DoubleText(double v);

namespace detail {
inline void AppendPart(std::string& out, std::string_view s) {
  out.append(s);
}
inline void AppendPart(std::string& out, const char* s) {
  out.append(s);
}
inline void AppendPart(std::string& out, const std::string& s) {
  out.append(s);
}
inline void AppendPart(std::string& out, char c) {
  out.push_back(c);
}
inline void AppendPart(std::string& out, bool b) {
  out.append(b ? "True" : "False");
}
inline void AppendPart(std::string& out, float v) {
  out.append(FloatText(v));
}
inline void AppendPart(std::string& out, double v) {
  out.append(DoubleText(v));
}
inline void AppendPart(std::string& out, const glm::vec3& v) {
  out.append(VectorText(v));
}
inline void AppendPart(std::string& out, const glm::vec2& v) {
  out.append(VectorText(v));
}
template <class T>
requires std::is_integral_v<T>
void AppendPart(std::string& out, T v) {
  out.append(std::to_string(v));
}
template <class T>
requires std::is_enum_v<T>
void AppendPart(std::string& out, T v) {
  out.append(std::to_string(static_cast<std::underlying_type_t<T>>(v)));
}
}  // namespace detail

// Concatenates the parts as the log writes them.
template <class... Parts>
std::string Concat(const Parts&... parts) {
  std::string out;
  (detail::AppendPart(out, parts), ...);
  return out;
}

// Receives every logged line. Called on the thread that logged, under the log's lock.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Keeps every line, for tests.
class CaptureSink : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string message;
  };
  void Write(LogLevel level, std::string_view message) override;
  const std::vector<Line>& lines() const { return lines_; }
  // True if a line of that level equals `message` exactly.
  bool Has(LogLevel level, std::string_view message) const;
  // True if any line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  size_t Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
};

// The sinks of one engine context. Sinks are called under the hub's lock. A hub may pass every
// line on to an upstream hub (a game's to the hub of the tool or test that started it), so that
// whoever started a game reads what it logged.
class LogHub : public std::enable_shared_from_this<LogHub> {
 public:
  explicit LogHub(std::shared_ptr<LogHub> upstream = nullptr) : upstream_(std::move(upstream)) {}
  void AddSink(std::shared_ptr<LogSink> sink);
  void RemoveSink(const std::shared_ptr<LogSink>& sink);
  // Hands `message` to every sink, then upstream; false while a capture here or upstream keeps
  // the console quiet.
  bool Write(LogLevel level, std::string_view message);
  // While quieted (nesting), the lines of this hub's threads stay off the console.
  void Quiet(bool on);

 private:
  const std::shared_ptr<LogHub> upstream_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<LogSink>> sinks_;
  int quietDepth_ = 0;
};

// Makes `hub` the one the calling thread's lines go to for the lifetime of the object (null: the
// console only), then puts back the one before. The owner keeps `hub` alive meanwhile.
class ScopedLogHub {
 public:
  explicit ScopedLogHub(LogHub* hub);
  ~ScopedLogHub();
  ScopedLogHub(const ScopedLogHub&) = delete;
  ScopedLogHub& operator=(const ScopedLogHub&) = delete;

 private:
  LogHub* previous_;
};

namespace log {

// The hub the calling thread's lines go to; null when none.
LogHub* ThreadHub();
// The same, shared (every hub is made by std::make_shared).
std::shared_ptr<LogHub> SharedThreadHub();
// Makes `hub` the calling thread's (null: the console only); returns the one before. Prefer
// ScopedLogHub or a ContextBinding, which put it back.
LogHub* SetThreadHub(LogHub* hub);

void Write(LogLevel level, std::string_view message);

template <class... Parts>
void Debug(const Parts&... parts) {
  Write(LogLevel::Debug, Concat(parts...));
}
template <class... Parts>
void Info(const Parts&... parts) {
  Write(LogLevel::Info, Concat(parts...));
}
template <class... Parts>
void Warning(const Parts&... parts) {
  Write(LogLevel::Warning, Concat(parts...));
}
template <class... Parts>
void Error(const Parts&... parts) {
  Write(LogLevel::Error, Concat(parts...));
}

// Adds a sink to the calling thread's hub, which keeps it until RemoveSink; without a hub the
// sink is refused with a console line.
void AddSink(std::shared_ptr<LogSink> sink);
void RemoveSink(const std::shared_ptr<LogSink>& sink);
// Turns the stderr sink on or off (on by default). Quiet runs and benchmarks turn it off.
void SetStderrEnabled(bool enabled);
// Lowest level the stderr sink writes (Info by default).
void SetStderrLevel(LogLevel level);
// The level named by `name` ("debug", "info", "warning" or "error", any case); false for
// anything else.
bool ParseLevel(std::string_view name, LogLevel& level);

}  // namespace log

// Installs a CaptureSink on the calling thread's hub for the lifetime of the object, with the
// console quiet for that hub meanwhile. A thread without a hub gets one of its own meanwhile.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  CaptureSink& sink() { return *sink_; }
  const CaptureSink* operator->() const { return sink_.get(); }

 private:
  std::shared_ptr<LogHub> own_;  // only on a thread that had no hub
  std::unique_ptr<ScopedLogHub> ownBinding_;
  LogHub* hub_;
  std::shared_ptr<CaptureSink> sink_;
};

}  // namespace engine
