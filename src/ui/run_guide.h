// The first-run guide, on the HUD: teaches holding, introduces each hazard kind, and holds the
// run still after the game has been in the background.
//
// Contract:
// - On the first level, when the runner on the ground and not pressing comes `holdLead` before
//   the first place the course must be climbed (a hole or a step up ahead), the hand with "HOLD"
//   appears and the run is held still (the scene's time scale is 0: the runner, physics, road
//   decay and tweens wait) until the player presses; the press goes on as a normal hold. Shown
//   once: the lesson "hold" is saved when the hand appears. A player already pressing there has
//   nothing to learn, and the lesson is saved without the hand.
// - The first time a hazard carrying a GuidePrompt comes within `promptReach` ahead of the
//   runner, its prompt shows for `promptSeconds`; the run goes on. Each kind shows once (saved
//   as the lesson of that kind). One prompt at a time.
// - HoldAfterFocusLoss (the front end, when the window goes to the background) holds a run in
//   play still with "TAP TO RESUME" until the next press. Outside a run it does nothing.
// - Nothing here changes a rule of the run: the hold only stops time.
// Main thread only.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine {
class Scene;
class Text;
}  // namespace engine

namespace brick {

class GameMgr;
class GuidePrompt;
class Player;

class RunGuide : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<RunGuide>& f);

  // The saved lesson of the hand before the first gap.
  static constexpr const char* kHoldLesson = "hold";

  // Widgets, set in the HUD template.
  engine::Ref<engine::GameObject> hand;       // the hand and its "HOLD"
  engine::Ref<engine::GameObject> resumeTip;  // "TAP TO RESUME"
  engine::Ref<engine::GameObject> prompt;     // the hazard prompt's panel
  engine::Ref<engine::Text> promptTxt;        // its text
  float holdLead = 2.0f;      // world units before the first climb where the hand appears
  float promptReach = 13.0f;  // world units ahead at which a hazard comes into view
  float promptSeconds = 3.0f;

  // Why the run waits for a press.
  enum class Wait { None, Hold, Resume };

  // The guide of `scene`'s HUD, or null.
  static RunGuide* Find(engine::Scene& scene);
  // Holds a run in play still until the next press (see the contract); idempotent.
  static void HoldAfterFocusLoss(engine::Scene& scene);
  // True while the run of `scene` waits for a press.
  static bool WaitsForTap(engine::Scene& scene);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  Wait waiting() const { return _wait; }
  // The kind whose prompt shows now, or "".
  const std::string& promptKind() const { return _promptKind; }

 private:
  void BeginWait(Wait why);
  void EndWait();
  void ShowWidgets();
  void AnimateHand();
  void TickPrompt(float dt);
  // The runner has come to the first climb of level 1 and the lesson is not saved yet.
  bool HoldLessonDue(GameMgr& gm, Player& runner);
  bool CourseNeedsClimbAt(const glm::vec3& point);
  void ShowHazardPrompt(GameMgr& gm, Player& runner);
  void CollectPrompts(GameMgr& gm);
  static bool Seen(const std::string& lesson);
  static void MarkSeen(const std::string& lesson);

  Wait _wait = Wait::None;
  float _waitClock = 0.0f;
  std::string _promptKind;
  float _promptLeft = 0.0f;
  engine::Ref<engine::GameObject> _promptsOf;  // the level whose prompts are collected
  std::vector<engine::Ref<GuidePrompt>> _prompts;
};

}  // namespace brick
