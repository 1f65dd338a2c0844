/*
 * Plays a game session up to a fixed frame, makes the runner lose its brick stack there, and
 * measures what that frame and the later ones cost. Build() must succeed first, because the frame
 * calls dereference session_ unchecked. It leaves spillDue_ set, and the next BeginFrame()
 * consumes that flag. Each frame then runs BeginFrame, Act and FinishFrame in that order, with
 * Frame() reading the clocks around them.
 */
#include "shed_spill.h"
#include "hardest_level.h"

#include "app/frame/instance_batches.h"
#include "game/game_mgr.h"
#include "player/character.h"
#include "player/player.h"
#include "player/star.h"

#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/draw_list.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <chrono>
#include <ctime>
#include <vector>

namespace brick::bench {

namespace {

// The spill comes two seconds into the run, on the course's first straight.
constexpr long kSpillFrame = 120;
// A hazard hits again once the hurt state of the last hit is over: every half second.
constexpr long kHurtFrames = 30;

// The wall clock and this thread's CPU clock, in seconds.
FrameTime Now() {
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  // Neither clock has a meaningful zero here, so only differences between two readings count. A
  // CPU reading of 2 s and 500000000 ns becomes 2.5.
  return {wall, static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9};
}

}  // namespace

ShedSpill::ShedSpill(int shedBricks, int brickStyle) : wanted_(shedBricks), style_(brickStyle) {}

ShedSpill::~ShedSpill() {
  // The binding was made from the session's context, so it is released before the session that
  // provides it.
  bound_.reset();
  session_.reset();
}

bool ShedSpill::Build() {
  bound_.reset();
  session_.reset();
  session_ = StartHardestLevel("ShedSpill");
  if (!session_) return false;
  bound_.emplace(session_->context());
  // Counted before the bot moves; TopUpStack later takes this number as its target when wanted_ is
  // kLevelsMost.
  levelBricks_ = CountLevelBricks();
  bot_ = autoplay::AutoplayBot();
  return PlayToSpill();
}

int ShedSpill::CountLevelBricks() {
  GameMgr& gm = *GameMgr::Instance();
  std::vector<engine::GameObject*> loose;
  gm.FindAllBlock(gm.levelObj.get(), loose);
  int count = static_cast<int>(loose.size());
  std::vector<Star*> dispensers;
  gm.levelObj->GetComponentsInChildren(dispensers, true);
  for (const Star* star : dispensers) {
    if (!star->blockPile) continue;
    int perPile = 0;
    for (const engine::TemplateNode& node : star->blockPile->nodes())
      if (node.tag == "Block") ++perPile;
    // A pile template with 3 "Block" nodes and a pileCount of 10 adds 30 bricks.
    count += star->pileCount * perPile;
  }
  return count;
}

bool ShedSpill::PlayToSpill() {
  for (long frame = 0; frame < kSpillFrame; ++frame) {
    bot_.Act(*session_, kFrameTime);
    session_->Step(kFrameTime);
  }
  GameMgr* gm = GameMgr::Instance();
  if (!gm || gm->isOver || !gm->player) {
    engine::log::Error("ShedSpill: the run on level ", kHardestLevel, " ended before the spill");
    return false;
  }
  // Every pickup taken: the stack is full when the spill frame begins.
  TopUpStack(wanted_ == kLevelsMost ? levelBricks_ : wanted_);
  // Shedding waits for BeginFrame, so its cost lands in a timed frame instead of in the build.
  spillDue_ = true;
  return true;
}

// Only adds bricks: a stack already at or above `count` keeps its size. With 40 carried, 50 loose
// and a count of 107, the loose ones bring it to 90 and 17 copies fill the rest.
void ShedSpill::TopUpStack(int count) {
  GameMgr& gm = *GameMgr::Instance();
  Player& runner = *Player::InPlay(gm);
  Character* character = runner._character.get();
  engine::GameObject* basket = character ? character->Basket.get() : nullptr;
  std::vector<engine::GameObject*> bricks;
  gm.FindAllBlock(gm.levelObj.get(), bricks);
  for (engine::GameObject* brick : bricks) {
    if (runner.blockCount >= count) break;
    if (brick->parent() != basket) runner.AddBlock(brick);  // not carried yet: picked up now
  }
  while (runner.blockCount < count) {
    engine::GameObject* brick = engine::Instantiate(scene(), gm.brickPfb, nullptr);
    if (!brick) return;  // logged by Instantiate
    runner.AddBlock(brick);
  }
  // Restyling comes last, once the stack is complete.
  if (basket) gm.ReplaceLevelBrick(basket, style_);
}

void ShedSpill::BeginFrame() {
  GameMgr& gm = *GameMgr::Instance();
  Player* runner = Player::InPlay(gm);
  if (spillDue_ && runner) {
    // Read before the first hit, which lowers blockCount.
    shed_ = runner->blockCount;
    if (wanted_ == kLevelsMost) {
      runner->DoPlatformHurt();
    } else {
      while (runner->blockCount > 0) runner->DoPlatformHurt();
    }
    spillDue_ = false;
    framesSinceSpill_ = 0;
  } else if (runner && wanted_ == kLevelsMost && runner->blockCount > 0 &&
             ++framesSinceSpill_ % kHurtFrames == 0) {
    runner->DoPlatformHurt();
  }
  // The query holds no capsules and is made for its side effect. It follows the shedding so that
  // the sync of the dropped bricks is timed here and not left to the bot's untimed part.
  scene().physics().OverlapCapsules({});  // the pending sync
}

void ShedSpill::Act() {
  bot_.Act(*session_, kFrameTime);
}

void ShedSpill::FinishFrame() {
  session_->Step(kFrameTime);
  engine::DrawList list;
  app::InstanceBatches batches;
  engine::CollectDrawList(scene(), list);
  app::BuildInstanceBatches(list, batches);
}

// With readings at 0, 2, 5 and 9 ms the result is 2 + 4 = 6 ms; the bot's 3 ms drop out.
FrameTime ShedSpill::Frame() {
  FrameTime start = Now();
  BeginFrame();
  FrameTime synced = Now();
  Act();
  FrameTime stepStart = Now();
  FinishFrame();
  FrameTime end = Now();
  return {synced.wall - start.wall + end.wall - stepStart.wall,
          synced.cpu - start.cpu + end.cpu - stepStart.cpu};
}

// A missing game manager also counts as over, so timing loops stop.
bool ShedSpill::runOver() const {
  const GameMgr* gm = GameMgr::Instance();
  return !gm || gm->isOver;
}

size_t ShedSpill::bodies() const {
  return session_->scene().physics().bodyCount();
}

}  // namespace brick::bench
