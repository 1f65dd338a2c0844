// What the player sees, hears and feels of the moments of a run, beside the rules that make
// them: bursts of particles where bricks are laid and picked up and where a hazard hits, a short
// camera shake on a hit, a "-N" rising where bricks are shed, the count of bricks carried beside
// the runner, and the sounds and vibrations of a fall and a loss.
//
// Contract: the runner's code calls the static operations at the moment itself (one call each);
// they change nothing the rules read. Everything they place goes under the level in play
// (GameMgr::levelObj), so it goes with the level. Without a feedback manager in the scene, or
// without a level, they do nothing but what needs neither (sounds and vibrations). Main thread
// only.
#pragma once

#include "platform/resources/resources.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <glm/vec3.hpp>

#include <string>

namespace brick {

class CarryCountLabel;

class FeedbackMgr : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<FeedbackMgr>& f);

  // The feedback manager of the running scene; null when none exists.
  static FeedbackMgr* Instance();

  engine::TemplateRef layBurst;     // at each brick laid as road
  engine::TemplateRef pickupBurst;  // at a loose brick picked up
  engine::TemplateRef coinBurst;    // at a coin picked up
  engine::TemplateRef hitBurst;     // at the runner when a hazard hits it
  engine::TemplateRef shedLabel;    // a FloatingLabel: "-N" where bricks are shed
  float shedLabelHeight = 3.2f;     // starts this far above the runner's feet, clear of it
  engine::TemplateRef carryLabel;   // a CarryCountLabel beside each level's runner
  float shakeSeconds = 0.3f;        // the camera's shake on a hit
  float shakeAmplitude = 0.18f;     // world units

  void Awake() override;
  void OnDestroy() override;
  // Gives each new runner its carried-brick count.
  void Update() override;

  // A brick laid as road at `at`: its sound, one step higher along a run, and a burst.
  static void BrickLaid(const glm::vec3& at);
  // A loose brick picked up at `at`.
  static void BrickPicked(const glm::vec3& at);
  // A coin picked up at `at`: its sound and a burst.
  static void CoinPicked(const glm::vec3& at);
  // A hazard hit the runner at `at`: a burst and the camera's shake.
  static void HazardHit(const glm::vec3& at);
  // `count` bricks were shed at `at`: "-count" rises there. Nothing for none.
  static void BricksShed(const glm::vec3& at, int count);
  // The runner fell below the course.
  static void RunnerFell();
  // The run is lost: its sound and a strong vibration, unless a hit in this same frame already
  // gave one (a hit with no bricks left loses the run).
  static void RunLost();

  // The text shown where `count` bricks are shed.
  static std::string ShedText(int count);

 private:
  void Place(const engine::TemplateRef& effect, const glm::vec3& at) const;

  engine::Ref<CarryCountLabel> _carryCount;
  double _hitTime = -1.0;  // the scene time of the latest hit
};

}  // namespace brick
