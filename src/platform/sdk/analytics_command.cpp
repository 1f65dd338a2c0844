/*
 * Lists recorded analytics as tab-separated text or JSON lines. RunAnalyticsCommand checks its
 * arguments before it looks at the disk, then reads the records into memory before printing the
 * first, so a failed read writes nothing to `out`. Notes and errors go to `err`, which keeps them
 * out of piped listings.
 */
#include "platform/sdk/analytics_command.h"

#include "platform/sdk/local_analytics_sdk.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <system_error>

namespace engine {
namespace {

constexpr int kOk = 0;
constexpr int kUnreadable = 1;
constexpr int kBadUsage = 2;

constexpr const char* kUsage = "usage: analytics [--json]\n";

// Formats apart from the stream, whose own precision settings therefore have no effect: 1.5 gives
// "1.500".
std::string TimeText(double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// Keeps a record on one line: tabs, line breaks and backslashes are written as escapes.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      // Escaped as well, so that a backslash followed by the letter t in the text stays distinct
      // from a tab.
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void WriteLine(std::ostream& out, const AnalyticsRecord& r) {
  out << r.id << '\t' << r.session << '\t' << TimeText(r.time) << '\t' << Escaped(r.kind) << '\t'
      << Escaped(r.name) << '\t' << Escaped(r.detail) << '\n';
}

void WriteJsonLine(std::ostream& out, const AnalyticsRecord& r) {
  // The ordered variant keeps the keys as listed here; the plain json type would sort them by
  // name.
  nlohmann::ordered_json line = {{"id", r.id},     {"session", r.session}, {"time", r.time},
                                 {"kind", r.kind}, {"name", r.name},       {"detail", r.detail}};
  // Indent -1 puts the object on one line. The replace handler substitutes U+FFFD for invalid
  // UTF-8, where the default handler would throw and end the listing midway.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace

int RunAnalyticsCommand(const std::vector<std::string>& args,
                        const std::filesystem::path& dataFolder, std::ostream& out,
                        std::ostream& err) {
  bool json = false;
  for (const std::string& a : args) {
    if (a != "--json") {
      err << "analytics: unexpected argument '" << a << "'\n" << kUsage;
      return kBadUsage;
    }
    json = true;
  }
  std::filesystem::path file = dataFolder / LocalAnalyticsSdk::kFileName;
  std::error_code ec;
  // Tested before reading, so that a folder without recordings ends with kOk and a note instead of
  // counting as an unreadable database.
  if (!std::filesystem::exists(file, ec)) {
    err << "analytics: nothing recorded yet (" << file.string() << " does not exist)\n";
    return kOk;
  }
  std::vector<AnalyticsRecord> records;
  std::string error;
  if (!ReadAnalyticsRecords(file, records, error)) {
    err << "analytics: cannot read " << file.string() << ": " << error << '\n';
    return kUnreadable;
  }
  for (const AnalyticsRecord& r : records) {
    if (json) {
      WriteJsonLine(out, r);
    } else {
      WriteLine(out, r);
    }
  }
  return kOk;
}

}  // namespace engine
