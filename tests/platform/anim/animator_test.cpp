/*
 * Runs animators inside a real Scene and checks the states they enter, the transforms they move
 * and the events they send. A test sets parameters or calls Play and then scene.Step, which takes
 * a transition and advances the new clip in the same frame, so effects are read after the step.
 * Controllers come from JSON text or are built in code with AddState and AddTransition. EventLog
 * components write what they hear to a journal vector, whose order and length show who was called
 * and how often. Long frames are clamped to 0.333 s, so longer spans are made of several steps.
 */
#include "platform/anim/animator.h"

#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animator_system.h"
#include "platform/log/log.h"
#include "platform/scene/euler.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {
namespace {

// Keeps every animation event it hears, tagged with its own name, in a shared journal.
class EventLog : public Component, public AnimationEventReceiver {
 public:
  EventLog(std::vector<std::string>* journal, std::string id) : journal_(journal), id_(id) {}
  void OnAnimationEvent(std::string_view function) override {
    journal_->push_back(id_ + ":" + std::string(function));
    // The entry is written before the object is destroyed, so the journal still shows the call
    // that caused it.
    if (destroyOn == function) scene().Destroy(&gameObject());
  }
  std::string destroyOn;

 private:
  // Not owned. The vector must outlive this component, which is why the tests declare it before
  // their Scene.
  std::vector<std::string>* journal_;
  std::string id_;
};

// Bad text fails in two ways: malformed JSON makes parse throw, while a controller that FromJson
// refuses is reported with its error text and handed back as null, because EXPECT_NE does not stop
// the test.
std::shared_ptr<const AnimatorController> Controller(const char* text) {
  std::string error;
  auto c = AnimatorController::FromJson(nlohmann::json::parse(text), error);
  EXPECT_NE(c, nullptr) << error;
  return c;
}

// A character-like controller: "Movement" 1 runs (a looping bob of the body), 2 fails (a
// non-looping fall of the body with an event at its end), 4 falls; "Open" opens a lid.
constexpr const char* kCharacter = R"({
  "parameters": [{"name": "Movement", "type": "int"}, {"name": "Open", "type": "bool"}],
  "states": [
    {"name": "Idle"},
    {"name": "Run", "clip": {"duration": 2, "loop": true, "tracks": [
      {"path": "Body", "property": "position",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]},
                {"time": 2, "value": [0, 0, 0]}]}]}},
    {"name": "Fail", "clip": {"duration": 0.2, "tracks": [
      {"path": "Body", "property": "rotation",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.2, "value": [90, 0, 0]}]}],
      "events": [{"time": 0.2, "function": "OnFailOver"}]}},
    {"name": "FallDown"},
    {"name": "Opening", "clip": {"duration": 1, "tracks": [
      {"path": "Lid", "property": "scale", "interpolation": "smooth",
       "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [3, 3, 3]}]}]}}
  ],
  "transitions": [
    {"to": "Run", "conditions": [{"parameter": "Movement", "mode": "equals", "value": 1}]},
    {"to": "Fail", "conditions": [{"parameter": "Movement", "mode": "equals", "value": 2}]},
    {"to": "FallDown", "conditions": [{"parameter": "Movement", "mode": "equals", "value": 4}]},
    {"from": "Idle", "to": "Opening", "conditions": [{"parameter": "Open", "mode": "true"}]}
  ]})";

// Puts the kCharacter controller on a root object whose children carry the names used as track
// paths, "Body" and "Lid". The animator and the event log share the root, since events go to
// receivers on the animator's own object.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    root = scene.CreateObject("character");
    body = scene.CreateObject("Body", root);
    lid = scene.CreateObject("Lid", root);
    animator = root->AddComponent<Animator>();
    animator->SetController(Controller(kCharacter));
    events = root->AddComponent<EventLog>(&journal, "character");
  }

  std::vector<std::string> journal;  // outlives the scene
  Scene scene;
  // These raw pointers are not owning. One that a test passes to Destroy must not be used after
  // the step that removes the object.
  GameObject* root;
  GameObject* body;
  GameObject* lid;
  Animator* animator;
  EventLog* events;
};

TEST_F(AnimatorTest, ParameterChangesSwitchStateOnTheNextAdvance) {
  scene.Step(0.1f);
  EXPECT_TRUE(animator->IsInState("Idle"));
  // No transition asks for Movement 3, so that entry expects the state to stay FallDown. The last
  // entry returns to Run, which works because the Movement transitions name no "from" state.
  const std::pair<int, const char*> moves[] = {
      {1, "Run"}, {2, "Fail"}, {4, "FallDown"}, {3, "FallDown"}, {1, "Run"}};
  for (auto [movement, state] : moves) {
    animator->SetInteger("Movement", movement);
    EXPECT_EQ(animator->GetInteger("Movement"), movement);
    scene.Step(0.1f);
    EXPECT_EQ(animator->currentStateName(), state) << "Movement " << movement;
  }
  // Only from Idle: "Open" does nothing while running.
  animator->SetBool("Open", true);
  // Movement is still 1 here, so the character is in Run, and the transition on "Open" has "from":
  // "Idle".
  scene.Step(0.1f);
  EXPECT_TRUE(animator->IsInState("Run"));
}

TEST_F(AnimatorTest, KeyframesInterpolateAndALoopingClipWraps) {
  animator->SetInteger("Movement", 1);
  // The switch to Run uses up none of the frame: the clip is already at 0.25 s after this step, a
  // quarter of the way from y 0 to y 2.
  scene.Step(0.25f);
  EXPECT_NEAR(body->transform().localPosition().y, 0.5f, 1e-5f);
  scene.Step(0.25f);
  EXPECT_NEAR(body->transform().localPosition().y, 1.0f, 1e-5f);
  for (int i = 0; i < 8; ++i) scene.Step(0.25f);  // 2.5 s into a 2 s loop
  // The condition Movement equals 1 has held through all ten steps. If it re-entered Run on each
  // of them, the time would be 0.25 here instead of 2.5 - 2 = 0.5.
  EXPECT_NEAR(animator->currentStateTime(), 0.5f, 1e-5f);
  EXPECT_NEAR(body->transform().localPosition().y, 1.0f, 1e-5f);
}

TEST_F(AnimatorTest, RotationKeysTurnBetweenAndANonLoopingClipHoldsItsEnd) {
  animator->SetInteger("Movement", 2);
  // Half of the 0.2 s clip, so the turn from 0 to 90 degrees about x stands at 45.
  scene.Step(0.1f);
  glm::vec3 half = QuatToEuler(body->transform().localRotation());
  EXPECT_NEAR(half.x, 45.0f, 1e-3f);
  scene.Step(0.3f);
  EXPECT_NEAR(QuatToEuler(body->transform().localRotation()).x, 90.0f, 1e-3f);
  // 0.4 s have been stepped, but the state time stops at the clip's duration, and the pose stays
  // on the last key.
  EXPECT_FLOAT_EQ(animator->currentStateTime(), 0.2f);
}

TEST_F(AnimatorTest, SmoothKeysEaseAndStepKeysHold) {
  animator->SetBool("Open", true);
  scene.Step(0.25f);
  // smoothstep(0.25) = 0.15625 of the way from 1 to 3.
  EXPECT_NEAR(lid->transform().localScale().x, 1.3125f, 1e-5f);

  auto c = std::make_shared<AnimatorController>();
  auto clip = std::make_shared<AnimationClip>();
  clip->duration = 1.0f;
  // The last key lies at 0.5 s in a clip of 1 s, so its value has to hold for the rest of the
  // clip.
  clip->tracks.push_back({"",
                          AnimatedProperty::Position,
                          KeyInterpolation::Step,
                          {{0.0f, {0, 0, 0}}, {0.5f, {1, 0, 0}}}});
  // The first state added is the one the animator starts in; nothing here calls Play or sets a
  // parameter.
  c->AddState("Steps", clip);
  GameObject* o = scene.CreateObject("steps");
  o->AddComponent<Animator>()->SetController(c);
  // At 0.3 s the key at 0 still holds. Linear interpolation would give 0.6 here.
  scene.Step(0.3f);
  EXPECT_EQ(o->transform().localPosition().x, 0.0f);
  // Now at 0.6 s, past the second key. Step keys hand over the stored value without arithmetic, so
  // an exact comparison is fine.
  scene.Step(0.3f);
  EXPECT_EQ(o->transform().localPosition().x, 1.0f);
}

TEST_F(AnimatorTest, EndEventOfANonLoopingClipFiresOnceEvenWhenAFrameJumpsPastIt) {
  animator->SetInteger("Movement", 2);
  scene.Step(1.0f);  // one clamped frame of 0.333 s, past the 0.2 s clip
  EXPECT_EQ(journal, std::vector<std::string>{"character:OnFailOver"});
  // The clip now rests on its end, the very time of the event, for five more frames; none of them
  // may fire it again.
  for (int i = 0; i < 5; ++i) scene.Step(0.333f);
  EXPECT_EQ(journal.size(), 1u);
}

TEST_F(AnimatorTest, EndEventFiresWhenAFrameLandsExactlyOnIt) {
  animator->SetInteger("Movement", 2);
  scene.Step(0.1f);
  EXPECT_TRUE(journal.empty());
  // Speed scales the frame time: 0.2 s at 0.5 adds 0.1 s to the 0.1 s already played.
  animator->SetSpeed(0.5f);
  scene.Step(0.2f);  // 0.1 s of clip time: exactly the clip's end
  EXPECT_EQ(journal.size(), 1u);
  // Starts exactly on the event's time, so an event already fired at the end of one frame must not
  // count again at the start of the next.
  scene.Step(0.2f);
  EXPECT_EQ(journal.size(), 1u);
}

TEST(Animator, LoopingEventsFireOncePerPassInTimeOrder) {
  std::vector<std::string> journal;
  Scene scene;
  GameObject* o = scene.CreateObject("pad");
  auto* animator = o->AddComponent<Animator>();
  // The events are listed out of order, B at 0.06 before A at 0, to show that firing follows time
  // and not the order in the file.
  animator->SetController(Controller(R"({"states": [{"name": "Spin", "clip": {
      "duration": 0.1, "loop": true,
      "events": [{"time": 0.06, "function": "B"}, {"time": 0, "function": "A"}]}}]})"));
  o->AddComponent<EventLog>(&journal, "pad");
  // 0.25 s: passes start at 0, 0.1, 0.2 (A each) with B at 0.06 and 0.16 inside it.
  scene.Step(0.25f);
  EXPECT_EQ(journal, (std::vector<std::string>{"pad:A", "pad:B", "pad:A", "pad:B", "pad:A"}));
  journal.clear();
  scene.Step(0.02f);  // B at 0.26 is the next

  EXPECT_EQ(journal, std::vector<std::string>{"pad:B"});
}

TEST_F(AnimatorTest, NoEventAfterItsObjectIsDestroyed) {
  // Destroyed during this frame's updates: it still answers, but its animator fires nothing.
  class Destroyer : public Component {
   public:
    GameObject* target = nullptr;
    void Update() override {
      if (target) scene().Destroy(target);
      // Cleared so that the destruction happens in one frame and the pointer is not used again
      // after the object is gone.
      target = nullptr;
    }
  };
  auto* destroyer = scene.CreateObject("destroyer")->AddComponent<Destroyer>();
  // A frame with no target set, so both objects have been through a normal step before the one
  // under test.
  scene.Step(0.02f);
  animator->SetInteger("Movement", 2);
  destroyer->target = root;
  // Longer than the 0.2 s Fail clip: an animator that still advanced would fire OnFailOver in this
  // frame.
  scene.Step(0.333f);
  EXPECT_TRUE(journal.empty());
  // The fixture's animator is the single one in this scene, so zero means that it has left the
  // system.
  EXPECT_EQ(scene.animators().liveCount(), 0u);
  scene.Step(0.333f);
  EXPECT_TRUE(journal.empty());
}

TEST(Animator, AReceiverThatDestroysItsObjectStopsTheRemainingEvents) {
  std::vector<std::string> journal;
  Scene scene;
  GameObject* store = scene.CreateObject("StoreUI");
  auto* animator = store->AddComponent<Animator>();
  // Both events sit at 0.3 s, the end of the clip, so one frame of 0.333 s reaches the two of them
  // together.
  animator->SetController(Controller(R"({
    "parameters": [{"name": "Close", "type": "bool"}],
    "states": [{"name": "Open"}, {"name": "Closing", "clip": {"duration": 0.3, "events": [
      {"time": 0.3, "function": "OnAnimationOver"}, {"time": 0.3, "function": "After"}]}}],
    "transitions": [{"to": "Closing", "conditions": [{"parameter": "Close", "mode": "true"}]}]})"));
  auto* first = store->AddComponent<EventLog>(&journal, "first");
  store->AddComponent<EventLog>(&journal, "second");
  // The first receiver destroys the object inside its callback. That must cut off both the second
  // receiver of the same event and the later event "After".
  first->destroyOn = "OnAnimationOver";
  // Not a receiver on the animator's object: never called.
  scene.CreateObject("elsewhere")->AddComponent<EventLog>(&journal, "elsewhere");

  animator->SetBool("Close", true);
  scene.Step(0.333f);
  EXPECT_EQ(journal, std::vector<std::string>{"first:OnAnimationOver"});
  EXPECT_EQ(scene.Find("StoreUI"), nullptr);
}

TEST_F(AnimatorTest, TracksSkipANodeDestroyedMeanwhile) {
  animator->SetInteger("Movement", 1);
  scene.Step(0.25f);
  // Taken while the body is alive, because the raw pointer cannot tell later whether its object is
  // gone; the Ref turns false.
  Ref<GameObject> bodyRef(body);
  scene.Destroy(body);
  scene.Step(0.25f);  // the body goes at the end of this frame
  EXPECT_FALSE(bodyRef);
  for (int i = 0; i < 4; ++i) scene.Step(0.25f);  // nothing left to touch; no crash
  // Six steps of 0.25 s: the state time runs on although the clip's one track has lost its node.
  EXPECT_NEAR(animator->currentStateTime(), 1.5f, 1e-5f);
}

TEST_F(AnimatorTest, CrossfadeBlendsFromThePoseAtTheSwitch) {
  auto c = std::make_shared<AnimatorController>();
  int go = c->AddParameter("Go", AnimatorParameterType::Bool);
  auto clip = std::make_shared<AnimationClip>();
  clip->duration = 1.0f;
  // With a single key at time 0 the clip gives x = 10 at any time, so whatever differs from 10
  // comes from the fade.
  clip->tracks.push_back(
      {"Body", AnimatedProperty::Position, KeyInterpolation::Linear, {{0.0f, {10, 0, 0}}}});
  c->AddState("Rest", nullptr);
  int moved = c->AddState("Moved", clip);
  AnimatorTransition t;
  t.to = moved;
  t.fadeDuration = 0.5f;
  // AddParameter returned the index that the condition refers to. The empty last value is a
  // placeholder, as the True mode compares with nothing.
  t.conditions.push_back({static_cast<size_t>(go), AnimatorConditionMode::True, {}});
  c->AddTransition(t);
  // Replaces the controller set by the fixture.
  animator->SetController(c);
  // Rest has no clip to overwrite this pose, so x = 2 is what the fade starts from.
  body->transform().SetLocalPosition({2, 0, 0});

  animator->SetBool("Go", true);
  scene.Step(0.25f);
  EXPECT_TRUE(animator->isFading());
  EXPECT_NEAR(body->transform().localPosition().x, 6.0f, 1e-5f);  // half way from 2 to 10
  // Brings the fade to its full 0.5 s, which ends it and leaves the clip's own value.
  scene.Step(0.25f);
  EXPECT_FALSE(animator->isFading());
  EXPECT_NEAR(body->transform().localPosition().x, 10.0f, 1e-5f);
}

TEST(Animator, ConditionModesCompareTheirParameter) {
  Scene scene;
  auto* animator = scene.CreateObject("o")->AddComponent<Animator>();
  animator->SetController(Controller(R"({
    "parameters": [{"name": "N", "type": "int", "default": 3}, {"name": "F", "type": "float"}],
    "states": [{"name": "Start"}, {"name": "Big"}, {"name": "Small"}, {"name": "Other"},
               {"name": "Hot"}, {"name": "Cold"}],
    "transitions": [
      {"to": "Big", "conditions": [{"parameter": "N", "mode": "greater", "value": 5}]},
      {"to": "Small", "conditions": [{"parameter": "N", "mode": "less", "value": 0}]},
      {"to": "Hot", "conditions": [{"parameter": "F", "mode": "greater", "value": 0.5},
                                   {"parameter": "N", "mode": "equals", "value": 3}]},
      {"to": "Cold", "conditions": [{"parameter": "F", "mode": "less", "value": -0.5},
                                    {"parameter": "N", "mode": "equals", "value": 3}]},
      {"from": "Start", "to": "Other",
       "conditions": [{"parameter": "N", "mode": "notEquals", "value": 3}]}]})"));
  struct Case {
    int n;
    float f;
    const char* state;
  };
  // Transitions from any state are tried before those from Start, each list in order.
  const Case cases[] = {{3, 0.0f, "Start"},  {6, 0.0f, "Big"},   {5, 0.0f, "Other"},
                        {-1, 0.0f, "Small"}, {3, 0.6f, "Hot"},   {3, -0.6f, "Cold"},
                        {3, 0.5f, "Start"},  {-2, 0.6f, "Small"}};
  // N = 6 also meets the notEquals condition of "Other", but "Big" is tried first. N = 5 is not
  // greater than 5 and so falls through to "Other". F = 0.5 is not greater than 0.5 and stays in
  // "Start". N = -2 with F = 0.6 gives "Small", as "Hot" also needs N equal to 3.
  for (const Case& c : cases) {
    // Each case must begin in Start, since the previous one may have left it. Both parameters are
    // set again below, so no value carries over either.
    animator->Play("Start");
    animator->SetInteger("N", c.n);
    animator->SetFloat("F", c.f);
    scene.Step(0.02f);
    EXPECT_EQ(animator->currentStateName(), c.state) << c.n << " " << c.f;
  }
}

TEST(Animator, UnknownOrMistypedParametersWarnOncePerName) {
  ScopedLogCapture log;
  Scene scene;
  auto* animator = scene.CreateObject("chest")->AddComponent<Animator>();
  animator->SetController(Controller(R"({"parameters": [{"name": "Open", "type": "bool"}],
                                         "states": [{"name": "Closed"}]})"));
  animator->SetInteger("Movement", 1);
  animator->SetInteger("Movement", 2);
  // Reading an unknown parameter gives 0, and adds no warning because its name has already been
  // reported.
  EXPECT_EQ(animator->GetInteger("Movement"), 0);
  // "Open" exists but is a bool, so this gives the second warning and the calls with the right
  // type below still work.
  animator->SetInteger("Open", 1);
  animator->SetBool("Open", true);
  animator->SetBool("Open", true);
  EXPECT_TRUE(animator->GetBool("Open"));
  EXPECT_EQ(log->Count(LogLevel::Warning), 2u);
  EXPECT_TRUE(
      log->Has(LogLevel::Warning, "Animator on chest: parameter \"Movement\" does not exist"));
  EXPECT_TRUE(log->Has(LogLevel::Warning, "Animator on chest: parameter \"Open\" is not an int"));
}

TEST(Animator, AdvancesInCreationOrderWhateverTheEnableOrder) {
  std::vector<std::string> journal;
  Scene scene;
  const char* ticking = R"({"states": [{"name": "Tick", "clip": {"duration": 1, "loop": true,
                           "events": [{"time": 0, "function": "Tick"}]}}]})";
  std::vector<Animator*> animators;
  for (const char* id : {"a", "b", "c"}) {
    GameObject* o = scene.CreateObject(id);
    o->AddComponent<EventLog>(&journal, id);
    animators.push_back(o->AddComponent<Animator>());
    animators.back()->SetController(Controller(ticking));
  }
  // Animator c stays enabled while b and then a come back. Following the enable order would give
  // c, b, a in the journal.
  animators[0]->SetEnabled(false);
  animators[1]->SetEnabled(false);
  animators[1]->SetEnabled(true);
  animators[0]->SetEnabled(true);
  scene.Step(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:Tick", "b:Tick", "c:Tick"}));
}

TEST(Animator, DisabledReceiversHearNothingAndAMissingReceiverWarnsOnce) {
  ScopedLogCapture log;
  std::vector<std::string> journal;
  Scene scene;
  GameObject* o = scene.CreateObject("pad");
  auto* animator = o->AddComponent<Animator>();
  animator->SetController(Controller(R"({"states": [{"name": "Bounce", "clip": {
      "duration": 0.1, "loop": true, "events": [{"time": 0.05, "function": "Boing"}]}}]})"));
  auto* receiver = o->AddComponent<EventLog>(&journal, "pad");
  // A disabled receiver counts as none at all: it hears nothing, and the event is reported as
  // having no taker.
  receiver->SetEnabled(false);
  // Passes the event three times, at 0.05, 0.15 and 0.25 s, yet one warning is expected.
  scene.Step(0.333f);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(log->Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log->Contains("no component takes the event \"Boing\""));
}

}  // namespace
}  // namespace engine
