// What a run shows, plays and vibrates at its moments: the strengths of the vibrations, the lay
// sound rising over a run of bricks, the "-N" where bricks are shed, and the particle bursts.
#include "game/feedback_mgr.h"

#include "game/floating_label.h"
#include "game/particle_burst.h"
#include "player/runner_fixture.h"
#include "services/audio_const.h"
#include "services/audio_mgr.h"

#include "platform/render/text_label_3d.h"

#include <functional>
#include <string>

namespace brick::runner_test {
namespace {

// Drives a runner into pickups, hazards and bricks to lay, then reads what came of it: the
// recorded vibration amplitudes, the pitch of the playing voice, and the labels and bursts found
// under the level. A test builds the course first, then the runner, and then acts through the
// collision callbacks or through Step. Tests that walk through several cases call TearDown and
// SetUp themselves, so that one case leaves nothing behind for the next.
class FeedbackTest : public RunnerFixture {
 protected:
  // Components of type T under the level, not yet destroyed.
  template <class T>
  std::vector<T*> InLevel() {
    std::vector<T*> out;
    level()->GetComponentsInChildren(out);
    // A destroyed object stays in the tree until the frame ends, so without this filter a label or
    // burst already on its way out would still be counted.
    std::erase_if(out, [](T* c) { return c->gameObject().destroyPending(); });
    return out;
  }
  void HitSolidHazard() { runner_->OnCollisionEnter(CollisionWith(TaggedCollider("Forbid"))); }
  // The pitch of the latest lay sound, or 0 if none plays. Nothing mixes in these runs, so no
  // voice finishes and the latest is the last in the pool.
  float LayPitch() {
    float pitch = 0.0f;
    for (engine::AudioSource* voice : audio().voices())
      if (voice->isPlaying() && voice->clip == audio().audioClips[AudioConst::AudioLay])
        pitch = voice->pitch;
    return pitch;
  }
};

TEST_F(FeedbackTest, VibrationIsSoftPerLaidBrickLightOnPickupsStrongOnAHitOrALoss) {
  const int32_t soft = 40, light = 110, strong = 255;
  struct Case {
    const char* moment;
    std::function<void()> act;
    std::vector<int32_t> felt;
  };
  const std::vector<Case> cases = {
      {"a brick laid",
       [this] {
         GiveBricks(1);
         gm().isStart = true;
         Hold(true);
         Step();
       },
       {soft}},
      {"a brick picked up",
       [this] { runner_->OnTriggerEnter(*MakeBrick()->GetComponent<engine::BoxCollider>()); },
       {light}},
      {"a coin picked up",
       [this] { runner_->OnTriggerEnter(*TaggedCollider("Coin", {}, true)); },
       {light}},
      {"a hit that sheds bricks",
       [this] {
         GiveBricks(6);
         HitSolidHazard();
       },
       {strong}},
      {"a hit with no bricks left, which loses the run: one pulse, not two",
       [this] { HitSolidHazard(); },
       {strong}},
      {"a fall below the course",
       [this] {
         // No collision reports a fall. The runner is put 20 below a course at height 0, and one
         // step of a started run has to notice it.
         runner_->transform().SetPosition({0, -20, 0});
         gm().isStart = true;
         Step();
       },
       {strong}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    // The framework calls this pair once for the whole test, so each case renews the world by
    // hand. Otherwise the pulses of earlier cases would still be in the list.
    TearDown();
    SetUp();
    BuildCourse({{0, 0, 0}, {0, 0, 40}});
    MakeRunner(false);
    c.act();
    // The whole list is compared, so a second pulse fails a case just as a wrong strength does.
    EXPECT_EQ(vibrationAmplitudes(), c.felt);
  }
}

TEST_F(FeedbackTest, TheLaySoundRisesOverARunAndStartsAgainAfterAPause) {
  BuildCourse({{0, 0, 0}, {0, 0, 80}});
  MakeRunner(false);
  GiveBricks(20);
  gm().isStart = true;
  Hold(true);
  std::vector<float> pitches;
  for (int frame = 0; frame < 40; ++frame) {
    int before = runner_->blockCount;
    Step();
    // Only a frame in which the count fell has laid a brick; in other frames LayPitch would return
    // the previous pitch again.
    if (runner_->blockCount < before) pitches.push_back(LayPitch());
  }
  ASSERT_GE(pitches.size(), 5u);
  EXPECT_FLOAT_EQ(pitches[0], 1.0f) << "a run starts at the clip's own pitch";
  // A strict rise can hold for 15 lays at most, because LayPitch stops climbing at run 14. More
  // frames or a faster lay rate here would bring equal pitches at the top.
  for (size_t i = 1; i < pitches.size(); ++i) EXPECT_GT(pitches[i], pitches[i - 1]) << i;

  Hold(false);
  Step(30);  // 0.6 s without a lay ends the run
  Hold(true);
  int before = runner_->blockCount;
  Step();
  // Without a new lay in this step, LayPitch would read a voice from the earlier run.
  ASSERT_LT(runner_->blockCount, before);
  EXPECT_FLOAT_EQ(LayPitch(), 1.0f);
}

TEST(LayPitch, ClimbsAMajorScaleAndStopsTwoOctavesUp) {
  // The run counts steps of the scale: 2 is a major third, four semitones up, or about 1.26; 7 is
  // the octave at 2; 14 is two octaves at 4. Beyond that, 40 stays at 4, and a negative run counts
  // as 0.
  const std::vector<std::pair<int, float>> cases = {
      {0, 1.0f}, {2, std::exp2(4.0f / 12.0f)}, {7, 2.0f}, {14, 4.0f}, {40, 4.0f}, {-3, 1.0f}};
  for (auto [run, pitch] : cases) EXPECT_FLOAT_EQ(AudioMgr::LayPitch(run), pitch) << run;
}

TEST_F(FeedbackTest, TheRisingNumberIsTheBricksShed) {
  // lostFactor 0.5 and lostMin 2 in the fixture: half the stack, at least two.
  for (auto [carried, shed] : std::vector<std::pair<int, int>>{{10, 5}, {3, 2}, {1, 1}}) {
    SCOPED_TRACE(carried);
    TearDown();
    SetUp();
    BuildCourse({{0, 0, 0}, {0, 0, 40}});
    MakeRunner(false);
    GiveBricks(carried);
    HitSolidHazard();
    // Half of 10 is 5. Half of 3 is 1.5, under the minimum, so 2 go. With 1 carried, the minimum
    // cannot be met and only that one goes.
    ASSERT_EQ(carried - runner_->blockCount, shed);
    std::vector<FloatingLabel*> labels = InLevel<FloatingLabel>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->gameObject().GetComponent<engine::TextLabel3D>()->text(),
              "-" + std::to_string(shed));
    EXPECT_EQ(InLevel<ParticleBurst>().size(), 1u) << "the hit's burst";
  }
}

TEST_F(FeedbackTest, AHitWithNoBricksLosesTheRunWithNoNumber) {
  BuildCourse({{0, 0, 0}, {0, 0, 40}});
  MakeRunner(false);
  HitSolidHazard();
  EXPECT_TRUE(gm().isOver);
  EXPECT_TRUE(InLevel<FloatingLabel>().empty());
}

TEST_F(FeedbackTest, BurstsThrowTheirPiecesOutAndGoOnceTheyHaveShrunk) {
  BuildCourse({{0, 0, 0}, {0, 0, 40}});
  MakeRunner(false);
  runner_->OnTriggerEnter(*TaggedCollider("Coin", {0, 1, 5}, true));
  Step();
  std::vector<ParticleBurst*> bursts = InLevel<ParticleBurst>();
  ASSERT_EQ(bursts.size(), 1u);
  // The Ref turns empty when the burst is destroyed, which the last check needs; the raw pointer
  // would dangle by then.
  engine::Ref<engine::GameObject> burst(&bursts[0]->gameObject());
  const float size = bursts[0]->size;
  const float lifetime = bursts[0]->lifetime;
  // Stops here on a wrong count, since the loop below would pass over an empty list without
  // checking a thing.
  ASSERT_EQ(burst->children().size(), 3u) << "the template's count of pieces";
  Step(5);
  for (const auto& piece : burst->children()) {
    glm::vec3 p = piece->transform().localPosition();
    // Height is left out, so a piece that only flew straight up would not pass.
    EXPECT_GT(glm::length(glm::vec2(p.x, p.z)), 0.1f) << "thrown outward";
    EXPECT_LT(piece->transform().localScale().x, size) << "shrinking";
  }
  // The cast drops a part frame, and the two added steps make up for it.
  Step(static_cast<int>(lifetime / kFrame) + 2);
  EXPECT_FALSE(burst) << "gone after its lifetime";
}

}  // namespace
}  // namespace brick::runner_test
