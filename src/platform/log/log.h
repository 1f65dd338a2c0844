// The console log: debug, information, warning and error lines in UTF-8. Debug lines are the
// engine's chatter (one per vibration, say): kept by sinks, hidden on stderr unless asked for.
//
// Lines go to every installed sink; by default one sink writes to stderr. Tests install a
// CaptureSink to read what was logged. Messages are built by concatenating their parts with
// Concat(): integers in decimal, floats in their shortest round-trip form, booleans as "True" or
// "False", vectors as "(x, y, z)" with two decimals.
//
// The log is process-wide and safe to call from any thread.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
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

namespace log {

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

// Adds a sink; the log keeps it until RemoveSink.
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

// Installs a CaptureSink for the lifetime of the object, with stderr quiet meanwhile.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  CaptureSink& sink() { return *sink_; }
  const CaptureSink* operator->() const { return sink_.get(); }

 private:
  std::shared_ptr<CaptureSink> sink_;
};

}  // namespace engine
