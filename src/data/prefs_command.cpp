/*
 * Runs one `prefs` subcommand on the saved state and returns its exit code. RunPrefsCommand picks
 * a handler by verb and operand count; results go to `out` and complaints to `err`. Handlers that
 * use the store pass through Kept, the reading ones before they print and the changing ones after
 * the change, so that success is reported only for values the data folder really holds. Set also
 * checks the key and the form of the value before it writes.
 */
#include "data/prefs_command.h"

#include "data/saved_keys.h"
#include "platform/prefs/prefs.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

namespace brick {
namespace {

using GameSaveData::SavedKey;
using GameSaveData::SavedKind;

// The exit codes. 1 means a proper `get` found no value, 2 a refused command line with nothing
// written, and 3 a store that could not be read or did not keep the change.
constexpr int kOk = 0;
constexpr int kNotFound = 1;
constexpr int kBadUsage = 2;
constexpr int kNotKept = 3;

constexpr const char* kUsage =
    "usage: prefs list\n"
    "       prefs get KEY\n"
    "       prefs set KEY VALUE   (KEY one the game saves, VALUE of its kind: see prefs keys)\n"
    "       prefs keys            (every saved key and its kind)\n"
    "       prefs reset           (removes every saved value)\n"
    "       prefs hash            (a fingerprint of every saved value)\n";

int BadUsage(std::ostream& err, std::string_view message) {
  err << "prefs: " << message << "\n" << kUsage;
  return kBadUsage;
}

void WriteEntry(std::ostream& out, const engine::PrefEntry& e) {
  out << e.key << '\t' << engine::PrefKindName(e.kind) << '\t' << e.value << '\n';
}

// The whole text as a decimal 32-bit integer (an optional '-', then digits, nothing else).
std::optional<int> ParseInt32(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing alone would accept "12a" as 12; comparing `end` with the end of the text refuses it.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Cuts one piece off the front per round. Empty pieces fail, so "", "0|" and "0||5" are refused
// here, although PlayerSaver skips such pieces when it reads a list. Only the form is checked, not
// whether an id exists.
bool IsIdList(std::string_view text) {
  while (true) {
    size_t bar = text.find('|');
    if (!ParseInt32(text.substr(0, bar))) return false;
    if (bar == std::string_view::npos) return true;
    text.remove_prefix(bar + 1);
  }
}

// Empty, or names of letters, digits and "_" joined by "|".
bool IsNameList(std::string_view text) {
  for (char c : text) {
    bool name =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    // The separator may stand anywhere, so "hold||saw" passes; reading the list drops the empty
    // piece.
    if (!name && c != '|') return false;
  }
  return true;
}

bool FitsKind(SavedKind kind, std::string_view value) {
  switch (kind) {
    case SavedKind::Int:
      return ParseInt32(value).has_value();
    case SavedKind::Flag:
      // Compared as text, so "01" is refused even though it would parse as 1.
      return value == "0" || value == "1";
    case SavedKind::IdList:
      return IsIdList(value);
    case SavedKind::NameList:
      return IsNameList(value);
  }
  // Reached only by a kind without a case above, whose values are then all refused.
  return false;
}

// The store's values are not the data folder's (a fallback in memory) or, after a change, did not
// reach it: one line naming the file and why; the caller exits with kNotKept.
bool Kept(const engine::PreferenceStore& store, bool changed, std::ostream& err) {
  engine::PrefSaving state = store.state();
  // After a change only Saving will do. A read is also content with ReadOnly and InUse; in other
  // states even reading fails.
  bool kept =
      state == engine::PrefSaving::Saving ||
      (!changed && (state == engine::PrefSaving::ReadOnly || state == engine::PrefSaving::InUse));
  if (kept) return true;
  std::string file = store.file().empty() ? std::string("the data folder") : store.file().string();
  err << "prefs: " << (changed ? "nothing was saved to " : "cannot read ") << file << ": "
      << store.stateReason() << '\n';
  return false;
}

int List(std::ostream& out, std::ostream& err) {
  engine::PreferenceStore& store = engine::Prefs::Current();
  if (!Kept(store, false, err)) return kNotKept;
  for (const engine::PrefEntry& e : store.List()) WriteEntry(out, e);
  return kOk;
}

// Prints the table of known keys without touching the store, so it needs no Kept check and works
// whatever state the store is in.
int Keys(std::ostream& out) {
  for (const SavedKey& k : GameSaveData::SavedKeys())
    out << k.key << '\t' << GameSaveData::SavedKindName(k.kind) << '\n';
  return kOk;
}

int Get(const std::string& key, std::ostream& out, std::ostream& err) {
  engine::PreferenceStore& store = engine::Prefs::Current();
  if (!Kept(store, false, err)) return kNotKept;
  if (std::optional<engine::PrefEntry> e = store.Entry(key)) {
    out << e->value << '\n';
    return kOk;
  }
  err << "prefs: no saved value under \"" << key << "\"\n";
  return kNotFound;
}

int Set(const std::string& key, const std::string& value, std::ostream& out, std::ostream& err) {
  const SavedKey* known = GameSaveData::FindSavedKey(key);
  if (!known) return BadUsage(err, "the game saves nothing under \"" + key + "\" (see prefs keys)");
  if (!FitsKind(known->kind, value)) {
    return BadUsage(err, "\"" + key + "\" holds " + GameSaveData::SavedKindName(known->kind) +
                             "; \"" + value + "\" is not one");
  }
  engine::PreferenceStore& store = engine::Prefs::Current();
  // Both list kinds are stored as strings, even a single id: "5" for a list must stay text,
  // because PlayerSaver reads lists with GetString.
  if (known->kind == SavedKind::IdList || known->kind == SavedKind::NameList) {
    store.SetString(key, value);
  } else {
    // FitsKind has already parsed this text for Int, and a flag is "0" or "1", so the optional
    // holds a value.
    store.SetInt(key, *ParseInt32(value));
  }
  if (!Kept(store, true, err)) return kNotKept;
  // Shows the entry as the store now has it, not the argument: "007" was stored as the number 7.
  WriteEntry(out, *store.Entry(key));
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
    // The xor must come before the multiplication; swapping them would change the fingerprints.
    // The product wraps modulo 2^64, which is well defined for unsigned types.
    hash_ ^= byte;
    hash_ *= 0x100000001b3ULL;
  }
  // With no fields added this start value is the result, so it is also the fingerprint of an empty
  // store.
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

int Hash(std::ostream& out, std::ostream& err) {
  engine::PreferenceStore& store = engine::Prefs::Current();
  if (!Kept(store, false, err)) return kNotKept;
  Fnv1a64 hash;
  for (const engine::PrefEntry& e : store.List()) {  // in key order
    hash.AddField(e.key);
    // Hashing the kind as well makes a value saved under another kind count as a difference.
    hash.AddField(engine::PrefKindName(e.kind));
    hash.AddField(e.value);
  }
  // Sixteen hex digits and the terminating zero; the format pads with leading zeros, so the length
  // is constant.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash.value()));
  out << text << '\n';
  return kOk;
}

int Reset(std::ostream& out, std::ostream& err) {
  engine::PreferenceStore& store = engine::Prefs::Current();
  store.DeleteAll();
  // Deleting counts as a change, so a ReadOnly or InUse store is an error here, unlike in List.
  if (!Kept(store, true, err)) return kNotKept;
  out << "all saved values removed\n";
  return kOk;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return BadUsage(err, "missing subcommand");
  const std::string& verb = args[0];
  // Cannot wrap, since an empty `args` has already returned.
  const size_t operands = args.size() - 1;
  if (verb == "list" && operands == 0) return List(out, err);
  if (verb == "keys" && operands == 0) return Keys(out);
  if (verb == "get" && operands == 1) return Get(args[1], out, err);
  if (verb == "set" && operands == 2) return Set(args[1], args[2], out, err);
  if (verb == "reset" && operands == 0) return Reset(out, err);
  if (verb == "hash" && operands == 0) return Hash(out, err);
  // A known verb gets this far only with the wrong operand count. A new subcommand belongs in this
  // test too, or its miscounts would be reported as unknown.
  if (verb == "list" || verb == "keys" || verb == "get" || verb == "set" || verb == "reset" ||
      verb == "hash") {
    return BadUsage(err, "wrong number of arguments for \"" + verb + "\"");
  }
  return BadUsage(err, "unknown subcommand \"" + verb + "\"");
}

}  // namespace brick
