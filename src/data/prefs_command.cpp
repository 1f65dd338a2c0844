#include "data/prefs_command.h"

#include "data/player_saver.h"
#include "platform/prefs/prefs.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;

constexpr int kOk = 0;
constexpr int kNotFound = 1;
constexpr int kBadUsage = 2;

constexpr const char* kUsage =
    "usage: prefs list\n"
    "       prefs get KEY\n"
    "       prefs set KEY VALUE   (a 32-bit integer sets an integer entry, anything else a "
    "string;\n"
    "                              Skins and Bricks are always strings)\n"
    "       prefs reset           (removes every saved value)\n"
    "       prefs hash            (a fingerprint of every saved value)\n";

int BadUsage(std::ostream& err, std::string_view message) {
  err << "prefs: " << message << "\n" << kUsage;
  return kBadUsage;
}

void WriteEntry(std::ostream& out, const engine::PrefEntry& e) {
  out << e.key << '\t' << engine::PrefKindName(e.kind) << '\t' << e.value << '\n';
}

// Whether the text looks like a decimal integer (optional '-', then digits).
bool LooksLikeInteger(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<int> ParseInt32(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsStringKey(std::string_view key) {
  return key == PlayerSaver::kSkinsKey || key == PlayerSaver::kBricksKey;
}

int List(std::ostream& out) {
  for (const engine::PrefEntry& e : engine::Prefs::Current().List()) WriteEntry(out, e);
  return kOk;
}

int Get(const std::string& key, std::ostream& out, std::ostream& err) {
  if (std::optional<engine::PrefEntry> e = engine::Prefs::Current().Entry(key)) {
    out << e->value << '\n';
    return kOk;
  }
  err << "prefs: no saved value under \"" << key << "\"\n";
  return kNotFound;
}

int Set(const std::string& key, const std::string& value, std::ostream& out, std::ostream& err) {
  if (key.empty()) return BadUsage(err, "the key is empty");
  engine::PreferenceStore& store = engine::Prefs::Current();
  if (IsStringKey(key) || !LooksLikeInteger(value)) {
    store.SetString(key, value);
    out << key << "\tstring\t" << value << '\n';
    return kOk;
  }
  std::optional<int> number = ParseInt32(value);
  if (!number) return BadUsage(err, "\"" + value + "\" is outside the 32-bit integer range");
  store.SetInt(key, *number);
  out << key << "\tint\t" << *number << '\n';
  return kOk;
}

// FNV-1a, 64 bits: small, stable across machines, and plenty to tell two saves apart.
class Fnv1a64 {
 public:
  // Adds `text` and a terminating zero byte, so that ("ab", "c") and ("a", "bc") differ.
  void AddField(std::string_view text) {
    for (char c : text) AddByte(static_cast<unsigned char>(c));
    AddByte(0);
  }
  uint64_t value() const { return hash_; }

 private:
  void AddByte(unsigned char byte) {
    hash_ ^= byte;
    hash_ *= 0x100000001b3ULL;
  }
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

int Hash(std::ostream& out) {
  Fnv1a64 hash;
  for (const engine::PrefEntry& e : engine::Prefs::Current().List()) {  // in key order
    hash.AddField(e.key);
    hash.AddField(engine::PrefKindName(e.kind));
    hash.AddField(e.value);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash.value()));
  out << text << '\n';
  return kOk;
}

int Reset(std::ostream& out) {
  engine::Prefs::Current().DeleteAll();
  out << "all saved values removed\n";
  return kOk;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return BadUsage(err, "missing subcommand");
  const std::string& verb = args[0];
  const size_t operands = args.size() - 1;
  if (verb == "list" && operands == 0) return List(out);
  if (verb == "get" && operands == 1) return Get(args[1], out, err);
  if (verb == "set" && operands == 2) return Set(args[1], args[2], out, err);
  if (verb == "reset" && operands == 0) return Reset(out);
  if (verb == "hash" && operands == 0) return Hash(out);
  if (verb == "list" || verb == "get" || verb == "set" || verb == "reset" || verb == "hash") {
    return BadUsage(err, "wrong number of arguments for \"" + verb + "\"");
  }
  return BadUsage(err, "unknown subcommand \"" + verb + "\"");
}

}  // namespace brick
