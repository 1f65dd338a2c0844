#include "data/global.h"

#include "data/main_const.h"
#include "data/number_text.h"
#include "data/player_saver.h"
#include "data/setting_saver.h"
#include "platform/context/engine_context.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;

// What differs between skins and brick styles.
struct Kind {
  const char* listKey;
  int totalCount;
  int defaultId;
  const char* notOwnedInUse;  // Init's repair
  const char* badId;
  const char* alreadyOwned;
  void (*saveList)(const std::vector<int>&);
  void (*saveCurrent)(int);
};

const Kind kSkins = {PlayerSaver::kSkinsKey, MainConst::SkinTotalCount,
                     MainConst::SkinDefault, "Global 不拥有当前皮肤：",
                     "错误皮肤ID:",          "重复添加皮肤:",
                     PlayerSaver::SetSkins,  PlayerSaver::SetCurSkin};
const Kind kBricks = {PlayerSaver::kBricksKey, MainConst::BrickTotalCount,
                      MainConst::BrickDefault, "Global 不拥有当前砖块：",
                      "错误砖块ID:",           "重复添加砖块:",
                      PlayerSaver::SetBricks,  PlayerSaver::SetCurBrick};

// One text for both kinds: refusing a brick style logs the skin text too.
constexpr const char* kUseNotOwned = "不拥有此皮肤：";

bool Contains(const std::vector<int>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string ListText(const std::vector<int>& ids) {
  std::string text;
  for (int id : ids) text += (text.empty() ? "" : "|") + IntText(id);
  return text;
}

// An owned list as the game can use it: the default item first if it is missing (every player
// owns it), then the saved ids in their order without ids outside the kind or repeats. A list
// that changes is logged with both texts and saved, so nothing valid is lost and the repair
// happens once.
void RepairOwned(std::vector<int>& owned, const Kind& kind) {
  std::vector<int> usable;
  if (!Contains(owned, kind.defaultId)) usable.push_back(kind.defaultId);
  for (int id : owned)
    if (id >= 0 && id < kind.totalCount && !Contains(usable, id)) usable.push_back(id);
  if (usable == owned) return;
  engine::log::Warning("Global: saved list \"", kind.listKey, "\" ", ListText(owned),
                       " repaired to ", ListText(usable));
  owned = std::move(usable);
  kind.saveList(owned);
}

void RepairCurrent(const std::vector<int>& owned, int& current, const Kind& kind) {
  if (Contains(owned, current)) return;
  engine::log::Error(kind.notOwnedInUse, current);
  current = kind.defaultId;
  kind.saveCurrent(current);
}

bool Buy(std::vector<int>& owned, int id, const Kind& kind) {
  if (id < 0 || id >= kind.totalCount) {
    engine::log::Error(kind.badId, id);
    return false;
  }
  if (Contains(owned, id)) {
    engine::log::Error(kind.alreadyOwned, id);
    return false;
  }
  std::vector<int> longer = owned;
  longer.push_back(id);
  owned = std::move(longer);
  kind.saveList(owned);
  return true;
}

void Use(const std::vector<int>& owned, int& current, int id, const Kind& kind) {
  if (!Contains(owned, id)) {
    engine::log::Error(kUseNotOwned, id);
    return;
  }
  current = id;
  kind.saveCurrent(current);
}

std::unique_ptr<Global>& Reference() {
  // One per game: the slot lives in the bound engine context.
  return engine::CurrentContext().Slot<std::unique_ptr<Global>>();
}

}  // namespace

Global& Global::Instance() {
  std::unique_ptr<Global>& reference = Reference();
  if (!reference) reference.reset(new Global());
  return *reference;
}

void Global::ResetInstance() {
  Reference().reset();
}

void Global::Init() {
  PlayerSaver::RepairSavedValues();
  GameSaveData::SettingSaver::RepairSavedValues();
  ownSkinValues_ = PlayerSaver::GetSkins();
  RepairOwned(ownSkinValues_, kSkins);
  curSkin = PlayerSaver::GetCurSkin();
  RepairCurrent(ownSkinValues_, curSkin, kSkins);
  ownBrickValues_ = PlayerSaver::GetBricks();
  RepairOwned(ownBrickValues_, kBricks);
  curBrick = PlayerSaver::GetCurBrick();
  RepairCurrent(ownBrickValues_, curBrick, kBricks);
}

bool Global::IsOwnSkin(int skin) const {
  return Contains(ownSkinValues_, skin);
}
bool Global::IsOwnBrick(int brick) const {
  return Contains(ownBrickValues_, brick);
}
int Global::OwnSkinCount() const {
  return static_cast<int>(ownSkinValues_.size());
}
int Global::OwnBrickCount() const {
  return static_cast<int>(ownBrickValues_.size());
}

bool Global::BuySkin(int skinId) {
  return Buy(ownSkinValues_, skinId, kSkins);
}
bool Global::BuyBrick(int brickId) {
  return Buy(ownBrickValues_, brickId, kBricks);
}

void Global::UseSkin(int skinId) {
  Use(ownSkinValues_, curSkin, skinId, kSkins);
}
void Global::UseBrick(int brickId) {
  Use(ownBrickValues_, curBrick, brickId, kBricks);
}

int Global::DrawCoinTake(int count) {
  // In 64 bits so that no count can overflow; only negative counts (never passed) reach the floor.
  int64_t price = std::min<int64_t>(int64_t{500} * count - 200, 5000);
  return static_cast<int>(std::max<int64_t>(price, INT32_MIN));
}

}  // namespace brick
