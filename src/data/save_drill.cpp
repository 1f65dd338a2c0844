#include "data/save_drill.h"

#include "data/global.h"
#include "data/main_const.h"
#include "data/number_rules.h"
#include "data/number_text.h"
#include "data/player_saver.h"
#include "data/setting_saver.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/random/random.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brick {

using GameSaveData::PlayerSaver;
using GameSaveData::SettingSaver;

const std::array<SaveDrillKey, 9> kSaveDrillKeys = {{
    {PlayerSaver::kCoinKey, engine::PrefKind::Int},
    {PlayerSaver::kLevelIdKey, engine::PrefKind::Int},
    {PlayerSaver::kScoreKey, engine::PrefKind::Int},
    {PlayerSaver::kSkinsKey, engine::PrefKind::String},
    {PlayerSaver::kCurSkinKey, engine::PrefKind::Int},
    {PlayerSaver::kBricksKey, engine::PrefKind::String},
    {PlayerSaver::kCurBrickKey, engine::PrefKind::Int},
    {SettingSaver::kAudioKey, engine::PrefKind::Int},
    {SettingSaver::kVibrateKey, engine::PrefKind::Int},
}};

namespace {

// What differs between skins and brick styles, for the draw and the choice.
struct ItemKind {
  const char* listKey;
  const char* currentKey;
  int total;
  bool (Global::*buy)(int);
  void (Global::*use)(int);
  bool (Global::*isOwn)(int) const;
  int Global::*current;
  std::vector<int> (*savedList)();
};

const ItemKind kSkins = {PlayerSaver::kSkinsKey,    PlayerSaver::kCurSkinKey,
                         MainConst::SkinTotalCount, &Global::BuySkin,
                         &Global::UseSkin,          &Global::IsOwnSkin,
                         &Global::curSkin,          PlayerSaver::GetSkins};
const ItemKind kBricks = {PlayerSaver::kBricksKey,    PlayerSaver::kCurBrickKey,
                          MainConst::BrickTotalCount, &Global::BuyBrick,
                          &Global::UseBrick,          &Global::IsOwnBrick,
                          &Global::curBrick,          PlayerSaver::GetBricks};

// The largest payout one coin change adds: a run's pickups and its result together.
constexpr int kMostCoinsPerRun = 400;
// The most bricks one run picks up.
constexpr int kMostBricksPerRun = 60;

// A key and the value a save is about to give it.
using KeyValue = std::pair<const char*, std::string>;

class Drill {
 public:
  Drill(uint64_t seed, std::ostream& journal, std::ostream& err)
      : random_(seed), journal_(journal), err_(err) {}

  long saves() const { return saves_; }

  void Opened(uint64_t seed) { Write(engine::Concat("drill seed=", seed, ";")); }

  // One thing the player does; it makes one to three saves. False after a save that did not
  // read back.
  bool Step() {
    int roll = random_.Range(0, 100);
    if (roll < 30) return PayOutCoins();
    if (roll < 45) return WinLevel();
    if (roll < 57) return Draw(kSkins);
    if (roll < 69) return Draw(kBricks);
    if (roll < 77) return Choose(kSkins);
    if (roll < 85) return Choose(kBricks);
    if (roll < 93) return SwitchSound();
    return SwitchVibration();
  }

 private:
  // Journals the save, makes it through `call`, and journals what the store reads back.
  bool Save(const char* key, const std::string& value, const std::function<void()>& call) {
    return SaveTogether("", {{key, value}}, call);
  }

  // The same for saves of several keys made as one (`name` first on the journal's lines).
  bool SaveTogether(std::string_view name, const std::vector<KeyValue>& values,
                    const std::function<void()>& call) {
    std::string step(name);
    for (const auto& [key, value] : values)
      step += engine::Concat(step.empty() ? "" : " ", key, "=", value);
    Write("save " + step + ";");
    call();
    ++saves_;
    for (const auto& [key, value] : values) {
      std::optional<engine::PrefEntry> stored = engine::Prefs::Current().Entry(key);
      if (!stored || stored->value != value) {
        err_ << "save drill: " << key << " reads back "
             << (stored ? "\"" + stored->value + "\"" : std::string("nothing"))
             << " after saving \"" << value << "\"\n";
        return false;
      }
    }
    Write("ack " + step + ";");
    return true;
  }

  bool PayOutCoins() {
    int coins = PlayerSaver::GetCoin() + random_.Range(1, kMostCoinsPerRun + 1);
    return Save(PlayerSaver::kCoinKey, IntText(coins), [coins] { PlayerSaver::SetCoin(coins); });
  }

  // As the finish does when a level is won: the level, its payout and its score in one save.
  bool WinLevel() {
    int won = PlayerSaver::GetLevelId();
    int payout = random_.Range(1, kMostCoinsPerRun + 1);
    int score = random_.Range(0, kMostBricksPerRun + 1);
    std::vector<KeyValue> after = {
        {PlayerSaver::kLevelIdKey, IntText(SaturatedAdd(won, 1))},
        {PlayerSaver::kCoinKey, IntText(SaturatedAdd(PlayerSaver::GetCoin(), payout))},
        {PlayerSaver::kScoreKey, IntText(SaturatedAdd(PlayerSaver::GetScore(), score))}};
    return SaveTogether(kFinishStep, after, [&] { PlayerSaver::SaveFinish(won, payout, score); });
  }

  // The store's lucky draw: pays with coins when they suffice (else it is the advertisement's
  // free draw), buys an item not yet owned and uses it. With none left the player starts over.
  bool Draw(const ItemKind& kind) {
    Global& owned = Global::Instance();
    std::vector<int> candidates;
    for (int id = 0; id < kind.total; ++id)
      if (!(owned.*kind.isOwn)(id)) candidates.push_back(id);
    if (candidates.empty()) return StartOver();

    std::vector<int> list = kind.savedList();
    int price = Global::DrawCoinTake(static_cast<int>(list.size()));
    int coins = PlayerSaver::GetCoin();
    if (coins >= price && !Save(PlayerSaver::kCoinKey, IntText(coins - price),
                                [&] { PlayerSaver::SetCoin(coins - price); })) {
      return false;
    }
    int prize =
        candidates[static_cast<size_t>(random_.Range(0, static_cast<int>(candidates.size())))];
    list.push_back(prize);
    return Save(kind.listKey, PlayerSaver::IdListText(list), [&] { (owned.*kind.buy)(prize); }) &&
           Save(kind.currentKey, IntText(prize), [&] { (owned.*kind.use)(prize); });
  }

  // The store's choice of an owned item, preferably another than the one in use.
  bool Choose(const ItemKind& kind) {
    Global& owned = Global::Instance();
    std::vector<int> others;
    for (int id = 0; id < kind.total; ++id)
      if ((owned.*kind.isOwn)(id) && id != owned.*kind.current) others.push_back(id);
    int pick = others.empty()
                   ? owned.*kind.current
                   : others[static_cast<size_t>(random_.Range(0, static_cast<int>(others.size())))];
    return Save(kind.currentKey, IntText(pick), [&] { (owned.*kind.use)(pick); });
  }

  bool SwitchSound() {
    bool open = !SettingSaver::IsAudioOpen();
    return Save(SettingSaver::kAudioKey, IntText(open ? 1 : 0),
                [open] { SettingSaver::SetAudioOpen(open); });
  }

  bool SwitchVibration() {
    bool open = !SettingSaver::IsVibrateOpen();
    return Save(SettingSaver::kVibrateKey, IntText(open ? 1 : 0),
                [open] { SettingSaver::SetVibrateOpen(open); });
  }

  // A fresh install: every saved value removed (as `prefs reset` does) and ownership loaded
  // again, as at start-up.
  bool StartOver() {
    Write("save reset;");
    engine::PreferenceStore& store = engine::Prefs::Current();
    store.DeleteAll();
    ++saves_;
    Global::ResetInstance();
    Global::Instance().Init();
    if (size_t left = store.List().size(); left != 0) {
      err_ << "save drill: " << left << " saved values are left after removing every one\n";
      return false;
    }
    Write("ack reset;");
    return true;
  }

  // One write per line, so that a kill cuts at most the line being written.
  void Write(const std::string& line) {
    std::string text = line + "\n";
    journal_.write(text.data(), static_cast<std::streamsize>(text.size()));
    journal_.flush();
  }

  engine::Pcg32 random_;
  std::ostream& journal_;
  std::ostream& err_;
  long saves_ = 0;
};

}  // namespace

int RunSaveDrill(uint64_t seed, long saves, std::ostream& journal, std::ostream& err) {
  Global::Instance().Init();
  Drill drill(seed, journal, err);
  drill.Opened(seed);
  while (saves < 0 || drill.saves() < saves) {
    if (!drill.Step()) return 1;
  }
  return 0;
}

}  // namespace brick
