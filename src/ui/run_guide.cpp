/*
 * Teaches the first run by stopping the world for a hold lesson or a resume tap, and by showing
 * short hazard prompts while the run goes on. Update has two modes: while _wait is set it animates
 * and looks for a press, otherwise it ages the prompt and checks the course ahead for the next
 * lesson. BeginWait and EndWait pair the wait with the time scale, and ShowWidgets derives what is
 * visible from _wait and _promptKind. Lessons already given are kept in the player's save.
 */
#include "ui/run_guide.h"

#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "game/level_config.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/resources/field_set.h"
#include "platform/scene/scene.h"
#include "platform/widgets/text.h"
#include "player/player.h"
#include "ui/guide_prompt.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;

// Probes ahead of the runner: a ball this far below its feet finds the floor it will run on,
// one this far above them a step it must climb.
constexpr float kFloorProbeDepth = 0.35f;
constexpr float kStepProbeHeight = 0.6f;
// With this radius the floor probe covers 0.2 to 0.5 below the feet and the step probe 0.45 to
// 0.75 above them, so a ledge lower than 0.45 does not count as a climb.
constexpr float kProbeRadius = 0.15f;
// The hand's pulse: how much it grows and how fast, in radians per second.
constexpr float kHandPulse = 0.08f;
constexpr float kHandPulseRate = 6.0f;

bool RunInPlay(const GameMgr* gm) {
  return gm && gm->player && gm->isStart && !gm->isOver;
}

void SetShown(const engine::Ref<engine::GameObject>& node, bool shown) {
  if (engine::GameObject* object = node.get()) object->SetActive(shown);
}

// Returns 0 without a level config, which keeps callers that check against it from reaching
// CoursePoint.
int CoursePointCount(const GameMgr& gm) {
  const LevelConfig* config = gm.levelConfig.get();
  return config ? static_cast<int>(config->paths.size()) : 0;
}

// The index must be below CoursePointCount, as neither the config nor the range is checked here. A
// point whose object is gone gives no position.
std::optional<glm::vec3> CoursePoint(const GameMgr& gm, int index) {
  const engine::GameObject* point = gm.levelConfig->paths[static_cast<size_t>(index)].get();
  if (!point) return std::nullopt;
  return point->transform().position();
}

// Drops the height, so lengths and directions are measured along the ground.
glm::vec3 Flat(glm::vec3 v) {
  return {v.x, 0.0f, v.z};
}

// The point `distance` ahead of the runner along the course as it will run it, at the height of
// its feet; none past the last course point (the finish approach has its own tower to climb).
std::optional<glm::vec3> CourseAhead(const GameMgr& gm, const Player& runner, float distance) {
  const glm::vec3 feet = runner.transform().position();
  glm::vec3 from = feet;
  float left = distance;
  for (int i = runner.curPathIndex; i < CoursePointCount(gm); ++i) {
    std::optional<glm::vec3> to = CoursePoint(gm, i);
    if (!to) return std::nullopt;
    glm::vec3 step = Flat(*to - from);
    float length = glm::length(step);
    // For distance 5 with legs of 3 and 4, the first leg leaves 2 and the result lies 2/4 along
    // the second. A leg as long as what is left returns here, so with a positive distance left
    // stays above 0 and a leg of length zero is passed over, not divided by.
    if (length >= left) {
      glm::vec3 point = from + step * (left / length);
      return glm::vec3(point.x, feet.y, point.z);
    }
    left -= length;
    from = *to;
  }
  return std::nullopt;
}

}  // namespace

RunGuide* RunGuide::Find(engine::Scene& scene) {
  return scene.FindObjectOfType<RunGuide>();
}

void RunGuide::HoldAfterFocusLoss(engine::Scene& scene) {
  RunGuide* guide = Find(scene);
  // A wait already in progress is kept, so losing focus during the hold lesson does not replace
  // the hand with the resume tip.
  if (guide && guide->_wait == Wait::None && RunInPlay(GameMgr::Instance()))
    guide->BeginWait(Wait::Resume);
}

bool RunGuide::WaitsForTap(engine::Scene& scene) {
  RunGuide* guide = Find(scene);
  return guide && guide->_wait != Wait::None;
}

void RunGuide::Start() {
  ShowWidgets();
}

void RunGuide::OnDestroy() {
  // A guide that goes while the run waits must not leave the world standing still.
  if (_wait != Wait::None) scene().time().SetTimeScale(1.0f);
}

void RunGuide::Update() {
  // Unscaled time is needed because a wait sets the time scale to 0, and the hand must go on
  // pulsing.
  const float dt = scene().time().unscaledDeltaTime();
  if (_wait != Wait::None) {
    _waitClock += dt;
    AnimateHand();
    if (scene().input().pressed()) EndWait();
    return;
  }
  // Runs before the run check, so a prompt still expires after the run has ended. During a wait
  // this is not reached and the prompt keeps its remaining time.
  TickPrompt(dt);
  GameMgr* gm = GameMgr::Instance();
  if (!RunInPlay(gm)) return;
  // The dereference relies on RunInPlay having just found a player.
  Player& runner = *Player::InPlay(*gm);
  if (HoldLessonDue(*gm, runner)) {
    // Marked before the press is checked, so the lesson counts as given even when the hand is not
    // shown.
    MarkSeen(kHoldLesson);
    // Someone already pressing here does what the hand would show.
    if (!scene().input().held()) BeginWait(Wait::Hold);
    return;
  }
  ShowHazardPrompt(*gm, runner);
}

// Expects a reason other than None. The world then stands still until EndWait or OnDestroy sets
// the scale back to 1.
void RunGuide::BeginWait(Wait why) {
  _wait = why;
  _waitClock = 0.0f;
  scene().time().SetTimeScale(0.0f);
  ShowWidgets();
}

void RunGuide::EndWait() {
  _wait = Wait::None;
  scene().time().SetTimeScale(1.0f);
  // The pulse can stop in mid-swing, so the hand's size is put back for its next showing.
  if (engine::GameObject* h = hand.get()) h->transform().SetLocalScale(glm::vec3(1.0f));
  ShowWidgets();
}

// Must be called after _wait or _promptKind changes, since nothing else updates the three nodes.
void RunGuide::ShowWidgets() {
  SetShown(hand, _wait == Wait::Hold);
  SetShown(resumeTip, _wait == Wait::Resume);
  SetShown(prompt, !_promptKind.empty());
}

void RunGuide::AnimateHand() {
  engine::GameObject* h = hand.get();
  if (!h || _wait != Wait::Hold) return;
  // The scale swings between 0.92 and 1.08, about once a second (2 pi / 6 = 1.05 s).
  float grow = 1.0f + kHandPulse * std::sin(_waitClock * kHandPulseRate);
  h->transform().SetLocalScale(glm::vec3(grow, grow, 1.0f));
}

void RunGuide::TickPrompt(float dt) {
  if (_promptKind.empty()) return;
  _promptLeft -= dt;
  if (_promptLeft > 0.0f) return;
  _promptKind.clear();
  ShowWidgets();
}

bool RunGuide::HoldLessonDue(GameMgr& gm, Player& runner) {
  // These checks come first, so the physics probes run only on level 1 and until the lesson has
  // been given.
  if (runner.isForbidBack() || PlayerSaver::GetLevelId() != 1 || Seen(kHoldLesson)) return false;
  std::optional<glm::vec3> ahead = CourseAhead(gm, runner, holdLead);
  if (!ahead || !CourseNeedsClimbAt(*ahead)) return false;
  // The hand waits for a runner on its feet; one already climbing is pressing anyway.
  return scene().input().held() || runner.IsOnGround(runner.transform().position(), 0.0f);
}

bool RunGuide::CourseNeedsClimbAt(const glm::vec3& point) {
  engine::PhysicsWorld& physics = scene().physics();
  // Leaves out these two layers, so the runner's own collider is not taken for floor or step.
  const uint32_t mask = ~scene().layers().Mask({"Player", "DiscardBrick"});
  const glm::vec3 floor = point - glm::vec3(0.0f, kFloorProbeDepth, 0.0f);
  // Equal end points make the capsule a ball. Finding nothing means a gap in the floor, which
  // needs climbing without a look at the step.
  if (physics.OverlapCapsule(floor, floor, kProbeRadius, mask, engine::QueryTriggers::Ignore)
          .empty())
    return true;
  const glm::vec3 step = point + glm::vec3(0.0f, kStepProbeHeight, 0.0f);
  std::vector<engine::Collider*> above =
      physics.OverlapCapsule(step, step, kProbeRadius, mask, engine::QueryTriggers::Ignore);
  // Hazards have prompts of their own.
  return std::any_of(above.begin(), above.end(),
                     [](engine::Collider* c) { return c->tag() != "Forbid"; });
}

void RunGuide::ShowHazardPrompt(GameMgr& gm, Player& runner) {
  // One prompt at a time: a hazard met meanwhile is not marked seen and can still get its turn.
  if (!_promptKind.empty()) return;
  CollectPrompts(gm);
  const int count = CoursePointCount(gm);
  const glm::vec3 feet = runner.transform().position();
  std::optional<glm::vec3> target =
      runner.curPathIndex < count ? CoursePoint(gm, runner.curPathIndex) : std::nullopt;
  // Past the last course point the heading is zero, so the dot product below is 0 and no note
  // passes.
  const glm::vec3 heading = target ? Flat(*target - feet) : glm::vec3(0.0f);
  for (const engine::Ref<GuidePrompt>& ref : _prompts) {
    const GuidePrompt* note = ref.get();
    if (!note || note->lesson.empty()) continue;
    glm::vec3 toward = Flat(note->transform().position() - feet);
    // Only the sign of the dot product matters, so nothing is normalized: with heading (0, 0, 10),
    // a note 3 ahead gives 30 and one 3 behind gives -30 and is skipped.
    if (glm::length(toward) > promptReach || glm::dot(toward, heading) <= 0.0f) continue;
    if (Seen(note->lesson)) continue;
    _promptKind = note->lesson;
    _promptLeft = promptSeconds;
    if (engine::Text* t = promptTxt.get()) t->text = note->text;
    // Saved as soon as it is shown, so the other notes with this lesson stay quiet from now on.
    MarkSeen(note->lesson);
    ShowWidgets();
    return;
  }
}

void RunGuide::CollectPrompts(GameMgr& gm) {
  engine::GameObject* level = gm.levelObj.get();
  // The level object is the cache key: the list is gathered again when it changes, not on each
  // update. Notes destroyed in the meantime are skipped through their Refs.
  if (level == _promptsOf.get()) return;
  _promptsOf = engine::Ref<engine::GameObject>(level);
  _prompts.clear();
  if (!level) return;
  std::vector<GuidePrompt*> found;
  level->GetComponentsInChildren(found, true);
  for (GuidePrompt* note : found) _prompts.emplace_back(note);
}

bool RunGuide::Seen(const std::string& lesson) {
  std::vector<std::string> seen = PlayerSaver::GetGuideSeen();
  return std::find(seen.begin(), seen.end(), lesson) != seen.end();
}

// Writes the save only for a new name, so the list holds no duplicates from here.
void RunGuide::MarkSeen(const std::string& lesson) {
  std::vector<std::string> seen = PlayerSaver::GetGuideSeen();
  if (std::find(seen.begin(), seen.end(), lesson) != seen.end()) return;
  seen.push_back(lesson);
  PlayerSaver::SetGuideSeen(seen);
}

// The three numbers tune the guide: how far ahead the hold lesson looks, how near a hazard must
// be, and how long its prompt stays.
void RunGuide::Describe(engine::FieldSet<RunGuide>& f) {
  f.Field("hand", &RunGuide::hand);
  f.Field("resumeTip", &RunGuide::resumeTip);
  f.Field("prompt", &RunGuide::prompt);
  f.Field("promptTxt", &RunGuide::promptTxt);
  f.Field("holdLead", &RunGuide::holdLead);
  f.Field("promptReach", &RunGuide::promptReach);
  f.Field("promptSeconds", &RunGuide::promptSeconds);
}

}  // namespace brick
