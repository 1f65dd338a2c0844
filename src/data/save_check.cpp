#include "data/save_check.h"

#include "data/main_const.h"
#include "data/number_text.h"
#include "data/player_saver.h"
#include "data/save_drill.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;

// A key's entry as the journal and the store give it; nothing when there is no entry.
using Value = std::optional<std::string>;

std::string Shown(const Value& v) {
  return v ? "\"" + *v + "\"" : std::string("nothing");
}

std::string ShownList(const std::vector<std::pair<Value, long>>& values) {
  std::string text;
  for (const auto& [v, run] : values) text += (text.empty() ? "" : ", ") + Shown(v);
  return text;
}

// What the journal says about one key.
struct KeyHistory {
  engine::PrefKind kind = engine::PrefKind::Other;
  std::set<Value> saved{Value()};  // the store starts with no entry
  Value lastAck;                   // nothing until a save of it is acknowledged
  // Saved after the last acknowledgement, in order, each with the drill run that saved it.
  std::vector<std::pair<Value, long>> sinceAck;
};

struct Journal {
  std::map<std::string, KeyHistory, std::less<>> keys;
  // A won level saved as the journal's last step, with no acknowledgement: a kill came during it,
  // so its keys must hold all of its values or none.
  std::vector<std::pair<std::string, Value>> openFinish;
  long runs = 0;
  long acks = 0;
  long cutLines = 0;
  std::vector<std::string> faults;
};

void Saved(KeyHistory& h, const Value& v, long run) {
  h.saved.insert(v);
  h.sinceAck.emplace_back(v, run);
}

void Acknowledged(KeyHistory& h, const Value& v) {
  h.lastAck = v;
  h.sinceAck.clear();
}

// Applies one complete line ("save Coin=120", without its ';'); false when it is not one.
bool ApplyLine(Journal& j, std::string_view line) {
  size_t space = line.find(' ');
  if (space == std::string_view::npos) return false;
  std::string_view verb = line.substr(0, space);
  std::string_view rest = line.substr(space + 1);
  if (verb == "drill") {
    if (!rest.starts_with("seed=")) return false;
    ++j.runs;
    return true;
  }
  const bool save = verb == "save";
  if (!save && verb != "ack") return false;
  j.openFinish.clear();
  if (rest == "reset") {
    for (auto& [key, h] : j.keys) save ? Saved(h, Value(), j.runs) : Acknowledged(h, Value());
    if (!save) ++j.acks;
    return true;
  }
  const bool finish = rest.starts_with(std::string(kFinishStep) + " ");
  if (finish) rest.remove_prefix(std::string_view(kFinishStep).size() + 1);
  std::vector<std::pair<std::string, Value>> values;
  while (!rest.empty()) {
    std::string_view pair = rest.substr(0, finish ? rest.find(' ') : std::string_view::npos);
    rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
    size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return false;
    std::string key(pair.substr(0, equals));
    if (!j.keys.contains(key)) return false;
    values.emplace_back(key, Value{std::string(pair.substr(equals + 1))});
  }
  if (values.empty()) return false;
  for (const auto& [key, value] : values) {
    KeyHistory& h = j.keys.find(key)->second;
    save ? Saved(h, value, j.runs) : Acknowledged(h, value);
  }
  if (save && finish) j.openFinish = values;
  if (!save) ++j.acks;
  return true;
}

// A won level cut by a kill: its keys hold all of its values or none, never the new level
// without its payout or its score.
void CheckOpenFinish(const Journal& j, const engine::PreferenceStore& store,
                     std::vector<std::string>& faults) {
  if (j.openFinish.empty()) return;
  std::string held, notHeld;
  for (const auto& [key, value] : j.openFinish) {
    std::optional<engine::PrefEntry> entry = store.Entry(key);
    bool holds = entry && Value(entry->value) == value;
    std::string& list = holds ? held : notHeld;
    list += (list.empty() ? "" : ", ") + key + "=" + Shown(value);
  }
  if (!held.empty() && !notHeld.empty()) {
    faults.push_back(engine::Concat("a won level is saved in part (torn): the store holds ", held,
                                    " but not ", notHeld));
  }
}

Journal ReadJournal(std::istream& in) {
  Journal j;
  for (const SaveDrillKey& k : kSaveDrillKeys) j.keys[k.key].kind = k.kind;
  std::string line;
  for (long number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line.back() != ';') {
      ++j.cutLines;
      continue;
    }
    if (!ApplyLine(j, std::string_view(line).substr(0, line.size() - 1))) {
      j.faults.push_back(
          engine::Concat("journal line ", number, " is not a drill step: \"", line, "\""));
    }
  }
  return j;
}

// The store as the game opens it; faults when it was moved aside or could not be opened.
std::unique_ptr<engine::PreferenceStore> OpenAsTheGame(const std::filesystem::path& folder,
                                                       std::vector<std::string>& faults) {
  engine::ScopedLogCapture capture;
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInFolder(folder);
  for (const engine::CaptureSink::Line& l : capture->lines())
    if (l.level == engine::LogLevel::Error) faults.push_back("opening the store: " + l.message);
  if (store->file().empty()) faults.push_back("the store did not open from " + folder.string());
  return store;
}

const char* KindName(engine::PrefKind kind) {
  return kind == engine::PrefKind::Int ? "an integer" : "a string";
}

// The stored entry against the key's history: its kind, whether it was ever saved (torn), and
// whether it is the last acknowledged value or a later one (lost).
void CheckKey(const std::string& key, const KeyHistory& h, const engine::PreferenceStore& store,
              long lastRun, std::vector<std::string>& faults, long& committedUnacked) {
  std::optional<engine::PrefEntry> entry = store.Entry(key);
  Value stored = entry ? Value(entry->value) : Value();
  if (entry && entry->kind != h.kind) {
    faults.push_back(engine::Concat(key, " holds ", Shown(stored), " as ", KindName(entry->kind),
                                    " entry; the game keeps ", KindName(h.kind), " there"));
    return;
  }
  if (!h.saved.contains(stored)) {
    faults.push_back(engine::Concat(key, " holds ", Shown(stored),
                                    ", a value never saved under it (torn); last acknowledged ",
                                    Shown(h.lastAck)));
    return;
  }
  if (stored == h.lastAck) return;
  auto later = std::find_if(h.sinceAck.rbegin(), h.sinceAck.rend(),
                            [&](const auto& saved) { return saved.first == stored; });
  if (later != h.sinceAck.rend()) {
    if (later->second == lastRun) ++committedUnacked;
    return;
  }
  faults.push_back(engine::Concat(
      key, " holds ", Shown(stored), " but ", Shown(h.lastAck), " was acknowledged and ",
      h.sinceAck.empty() ? std::string("nothing") : ShownList(h.sinceAck),
      " saved after it: an acknowledged save is lost"));
}

// What differs between skins and brick styles for the ownership checks.
struct OwnedKind {
  const char* listKey;
  const char* currentKey;
  int total;
  int defaultId;
  const char* noun;
};

constexpr OwnedKind kOwnedKinds[] = {
    {PlayerSaver::kSkinsKey, PlayerSaver::kCurSkinKey, MainConst::SkinTotalCount,
     MainConst::SkinDefault, "skin"},
    {PlayerSaver::kBricksKey, PlayerSaver::kCurBrickKey, MainConst::BrickTotalCount,
     MainConst::BrickDefault, "brick style"},
};

std::optional<int> WholeInt(std::string_view text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// The ids of a saved list, strictly: each piece an id of the kind, none twice. A bad piece is a
// fault naming it (the game would skip it, but the drill never saves one).
std::optional<std::vector<int>> ParseOwned(const OwnedKind& kind, const std::string& text,
                                           std::vector<std::string>& faults) {
  std::vector<int> ids;
  std::string_view rest = text;
  while (true) {
    size_t bar = rest.find('|');
    std::string_view piece = rest.substr(0, bar);
    std::optional<int> id = WholeInt(piece);
    if (!id || *id < 0 || *id >= kind.total ||
        std::find(ids.begin(), ids.end(), *id) != ids.end()) {
      faults.push_back(engine::Concat(kind.listKey, " holds \"", text,
                                      "\", which is not a list of ", kind.noun, " ids: piece \"",
                                      piece, "\""));
      return std::nullopt;
    }
    ids.push_back(*id);
    if (bar == std::string_view::npos) return ids;
    rest.remove_prefix(bar + 1);
  }
}

void CheckOwnership(const OwnedKind& kind, const engine::PreferenceStore& store,
                    std::vector<std::string>& faults) {
  std::string list = store.GetString(kind.listKey, IntText(kind.defaultId));
  std::optional<std::vector<int>> owned = ParseOwned(kind, list, faults);
  if (!owned) return;
  int current = store.GetInt(kind.currentKey, kind.defaultId);
  if (std::find(owned->begin(), owned->end(), current) == owned->end()) {
    faults.push_back(engine::Concat(kind.currentKey, " is ", current, ", a ", kind.noun,
                                    " that is not owned (", kind.listKey, " \"", list, "\")"));
  }
}

}  // namespace

int CheckSaveDrill(const std::filesystem::path& folder, std::istream& journal, std::ostream& out,
                   std::ostream& err) {
  Journal j = ReadJournal(journal);
  std::vector<std::string> faults = j.faults;
  std::unique_ptr<engine::PreferenceStore> store = OpenAsTheGame(folder, faults);
  long committedUnacked = 0;
  for (const auto& [key, history] : j.keys)
    CheckKey(key, history, *store, j.runs, faults, committedUnacked);
  CheckOpenFinish(j, *store, faults);
  for (const OwnedKind& kind : kOwnedKinds) CheckOwnership(kind, *store, faults);

  if (!faults.empty()) {
    for (const std::string& f : faults) err << "saves check: " << f << '\n';
    return 1;
  }
  out << "saves check: ok: runs " << j.runs << ", acknowledged " << j.acks
      << ", committed unacknowledged " << committedUnacked << ", cut lines " << j.cutLines << '\n';
  return 0;
}

}  // namespace brick
