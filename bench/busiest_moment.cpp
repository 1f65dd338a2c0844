#include "busiest_moment.h"
#include "hardest_level.h"

#include "game/game_mgr.h"
#include "player/player.h"

#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace brick::bench {

namespace {

// Long enough for the bot to finish the level or lose it.
constexpr long kRunFrames = 60L * 120L;
// How long after the pieces are placed the busiest frame is looked for: the spill lands and
// the piles drop within a second.
constexpr long kSpillFrames = 60;
// The pieces stand this far ahead of the runner's feet along its heading; the dispenser's
// trigger already holds the runner, the gate is met a step later.
constexpr float kDispenserAhead = 0.0f;
constexpr float kGateAhead = 0.4f;

// Children of the level root with `tag`: laid road pieces ("Road") and shed bricks.
int CountLevelChildren(const char* tag) {
  GameMgr* gm = GameMgr::Instance();
  const engine::GameObject* level = gm ? gm->levelObj.get() : nullptr;
  if (!level) return 0;
  int n = 0;
  for (const auto& child : level->children())
    if (child->CompareTag(tag)) ++n;
  return n;
}

}  // namespace

BusiestMoment::BusiestMoment() = default;
BusiestMoment::~BusiestMoment() {
  bound_.reset();
  session_.reset();
}

bool BusiestMoment::Build() {
  if (placeFrame_ < 0 && !FindMoment()) return false;
  if (!StartLevel()) return false;
  while (frame_ < placeFrame_) Frame();
  if (!PlacePieces()) return false;
  while (frame_ + 1 < busiestFrame_) Frame();
  return true;
}

bool BusiestMoment::StartLevel() {
  bound_.reset();
  session_.reset();
  session_ = StartHardestLevel("BusiestMoment");
  if (!session_) return false;
  bound_.emplace(session_->context());
  bot_ = autoplay::AutoplayBot();
  frame_ = 0;
  return true;
}

void BusiestMoment::SetPointer() {
  bot_.Act(*session_, kFrameTime);
}

void BusiestMoment::StepCore() {
  session_->Step(kFrameTime);
  ++frame_;
}

void BusiestMoment::Frame() {
  SetPointer();
  StepCore();
}

bool BusiestMoment::FindMoment() {
  if (!StartLevel()) return false;
  // The frame with the most road pieces alive; the first, if several have as many.
  int most = 0;
  long at = -1;
  while (frame_ < kRunFrames) {
    Frame();
    GameMgr* gm = GameMgr::Instance();
    if (!gm || gm->isOver) break;
    if (int pieces = roadPieces(); pieces > most) {
      most = pieces;
      at = frame_;
    }
  }
  if (at < 0) {
    engine::log::Error("BusiestMoment: the runner laid no road on level ", kHardestLevel);
    return false;
  }
  if (!StartLevel()) return false;
  while (frame_ < at) Frame();
  if (!PlacePieces()) return false;
  placeFrame_ = at;
  size_t mostBodies = 0;
  while (frame_ < at + kSpillFrames) {
    Frame();
    if (bodies() > mostBodies) {
      mostBodies = bodies();
      busiestFrame_ = frame_;
    }
  }
  return true;
}

bool BusiestMoment::PlacePieces() {
  GameMgr* gm = GameMgr::Instance();
  Runner* runner = gm ? gm->player.get() : nullptr;
  engine::GameObject* level = gm ? gm->levelObj.get() : nullptr;
  if (!runner || !level) {
    engine::log::Error("BusiestMoment: no runner in play on frame ", frame_);
    return false;
  }
  const engine::Transform& feet = runner->transform();
  struct Piece {
    const char* path;
    float ahead;
  };
  for (const Piece& piece :
       {Piece{"Pieces/BrickDispenser5", kDispenserAhead}, Piece{"Pieces/LaserGate", kGateAhead}}) {
    engine::GameObject* placed =
        engine::Instantiate(scene(), engine::Resources::LoadTemplate(piece.path), level);
    if (!placed) return false;  // logged by Instantiate
    placed->transform().SetPositionAndRotation(feet.position() + feet.forward() * piece.ahead,
                                               feet.rotation());
  }
  return true;
}

int BusiestMoment::roadPieces() const {
  return CountLevelChildren("Road");
}

int BusiestMoment::shedBricks() const {
  return CountLevelChildren("DiscardBrick");
}

size_t BusiestMoment::bodies() const {
  return session_->scene().physics().bodyCount();
}

}  // namespace brick::bench
