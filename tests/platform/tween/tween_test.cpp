/*
 * Steps a scene by fixed frame times and checks what its tweens and sequences have written, called
 * or logged after a known number of frames. Each fixture test queues work through the scene's
 * tween manager, then calls Frames, which counts a frame and steps the scene; callbacks read that
 * count to show when they ran. The tests go from sequence timing through owners that die,
 * world-space moves and rotations and easing to handles, changes made from inside callbacks, and
 * misuse. Unless a test sets another ease, the expected positions rest on the default out-quad
 * curve.
 */
#include "platform/tween/tween_manager.h"

#include "platform/log/log.h"
#include "platform/scene/euler.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

// The tolerance is absolute and applies to each component separately, so tests that go through
// rotations pass a wider one.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Distance between two angles in degrees, the short way round.
float AngleGap(float a, float b) {
  // For 350 and 10 the plain difference is 340, and the short way is 360 - 340 = 20.
  float d = std::fabs(WrapAngle360(a) - WrapAngle360(b));
  return std::min(d, 360.0f - d);
}

// A scene stepped on a fixed frame time, counting frames from 1.
class Tweens : public ::testing::Test {
 protected:
  // The count goes up before the step, so a callback run by the first step sees frame 1, not 0.
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      scene.Step(dt);
    }
  }

  // Keep scene above tw: members are initialised in declaration order, and tw is bound to the
  // manager inside scene.
  Scene scene;
  TweenManager& tw = scene.tweens();
  int frame = 0;
};

// Sequence timing.

TEST_F(Tweens, CallbackAfterIntervalRunsOnceOnTheFrameTheTimeIsReached) {
  struct Case {
    float interval, dt;
    int frame;
  };
  // An interval between frames fires on the next one: 0.05 s at 0.02 s is 2.5 frames, so frame 3.
  // Those that divide evenly must not slip a frame through rounding, even after 3000 additions of
  // 0.02f, and an interval of zero still waits for the first advance.
  const Case cases[] = {
      {0.05f, 0.02f, 3},        {2.0f, 0.02f, 100}, {0.1f, 0.02f, 5},
      {1.0f, 1.0f / 60.0f, 60}, {0.3f, 0.1f, 3},    {0.0f, 0.02f, 1},
      {0.2f, 0.05f, 4},         {0.02f, 0.02f, 1},  {60.0f, 0.02f, 3000},
  };
  GameObject* owner = scene.CreateObject("owner");
  for (const Case& c : cases) {
    frame = 0;
    std::vector<int> fired;
    tw.Sequence(owner).AppendInterval(c.interval).AppendCallback([&] { fired.push_back(frame); });
    // Five frames past the expected one, so that a second call would show up in `fired`.
    Frames(c.frame + 5, c.dt);
    EXPECT_EQ(fired, std::vector<int>{c.frame}) << c.interval << " s at dt " << c.dt;
  }
}

TEST_F(Tweens, SeveralStepsEndInOneAdvanceAndTheLeftoverCarriesOn) {
  GameObject* owner = scene.CreateObject("owner");
  std::vector<std::string> log;
  // `what` is copied because the parameter is gone once note returns, while frame is read when the
  // callback runs.
  auto note = [&](std::string what) {
    return [&, what] { log.push_back(what + "@" + std::to_string(frame)); };
  };
  tw.Sequence(owner)
      .AppendInterval(0.1f)
      .AppendCallback(note("a"))
      .AppendInterval(0.1f)
      .AppendCallback(note("b"))
      .Append(tw.MoveTo(owner, {10, 0, 0}, 1.0f).SetEase(Ease::Linear))
      .AppendCallback(note("moved"))
      .OnComplete(note("done"));
  Frames(1, 0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@1"}));
  // 0.05 s of the frame was left after the second interval: the move has run that long.
  EXPECT_NEAR(owner->transform().position().x, 0.5f, 1e-4f);
  Frames(4, 0.25f);  // 1.25 s in all: the move ended at 1.2 s
  EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@1", "moved@5", "done@5"}));
  ExpectVec(owner->transform().position(), {10, 0, 0});
}

TEST_F(Tweens, JoinedTweensStartTogetherAndTheNextStepWaitsForTheLonger) {
  GameObject* a = scene.CreateObject("a");
  GameObject* b = scene.CreateObject("b");
  int doneFrame = 0;
  tw.Sequence(a)
      .AppendInterval(0.1f)
      .Append(tw.MoveTo(a, {1, 0, 0}, 0.2f))
      .Join(tw.MoveTo(b, {0, 1, 0}, 0.4f))
      .AppendCallback([&] { doneFrame = frame; });
  Frames(15);  // 0.3 s: a has arrived, b is half way in time
  ExpectVec(a->transform().position(), {1, 0, 0});
  // At 0.3 s b has run 0.2 s of its 0.4 s, which out-quad puts at about 0.75.
  EXPECT_GT(b->transform().position().y, 0.5f);
  EXPECT_LT(b->transform().position().y, 1.0f);
  EXPECT_EQ(doneFrame, 0);
  Frames(10);
  // The callback waits for the longer tween: 0.1 s + 0.4 s = 0.5 s, which is frame 25. Waiting for
  // a alone would give 15.
  EXPECT_EQ(doneFrame, 25);
  ExpectVec(b->transform().position(), {0, 1, 0});
}

// Owners.

TEST_F(Tweens, TweenOfADestroyedOwnerWritesNothingMoreAndNeverCompletes) {
  GameObject* owner = scene.CreateObject("owner");
  float value = 0.0f;
  bool completed = false;
  Tween t = tw.To(
                  owner, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                .OnComplete([&] { completed = true; });
  // 0.2 s of a one-second tween, so the value is under way but well short of 1 when its owner
  // goes.
  Frames(10);
  float reached = value;
  EXPECT_GT(reached, 0.0f);
  scene.Destroy(owner);  // pending until the end of the next frame; the tween stops at once
  Frames(60);
  EXPECT_EQ(value, reached);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tw.activeCount(), 0u);
}

TEST_F(Tweens, SequenceOfADestroyedOwnerRunsNoLaterStep) {
  // The road piece's decay: its level is replaced while the sequence waits.
  GameObject* level = scene.CreateObject("level");
  // The sequence belongs to the child, so destroying the level has to reach it through the
  // hierarchy.
  GameObject* road = scene.CreateObject("road", level);
  std::vector<std::string> log;
  tw.Sequence(road)
      .AppendInterval(0.5f)
      .AppendCallback([&] { log.push_back("fall"); })
      .AppendInterval(2.0f)
      .AppendCallback([&] { log.push_back("gone"); })
      .OnComplete([&] { log.push_back("complete"); });
  Frames(30);
  EXPECT_EQ(log, std::vector<std::string>{"fall"});
  scene.Destroy(level);
  // "gone" would be due at 2.5 s, frame 125. Running to frame 230 leaves it ample time to appear
  // if the sequence had survived.
  Frames(200);
  EXPECT_EQ(log, std::vector<std::string>{"fall"});
  EXPECT_EQ(tw.activeCount(), 0u);
}

TEST_F(Tweens, OwnerDestroyedByACallbackStopsTheStepsDueInTheSameAdvance) {
  GameObject* owner = scene.CreateObject("owner");
  std::vector<std::string> log;
  tw.Sequence(owner)
      .AppendInterval(0.05f)
      .AppendCallback([&] {
        // The owner goes while its own sequence is being advanced. Nothing after this step needs
        // more time, so "second", "third" and "complete" would all run within this 0.1 s frame
        // unless the owner is checked again between steps.
        log.push_back("first");
        scene.Destroy(owner);
      })
      .AppendCallback([&] { log.push_back("second"); })
      .AppendInterval(0.0f)
      .AppendCallback([&] { log.push_back("third"); })
      .OnComplete([&] { log.push_back("complete"); });
  Frames(1, 0.1f);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
}

TEST_F(Tweens, SequenceDiesWithTheOwnerOfATweenAppendedToIt) {
  // A coin flies to the counter; the coin image is destroyed before it lands.
  GameObject* hud = scene.CreateObject("hud");
  GameObject* coin = scene.CreateObject("coin");
  bool landed = false;
  bool moveCompleted = false;
  // The sequence is owned by hud, which stays alive; only the move inside it belongs to the coin.
  // The sequence must end with the coin rather than skip the move and report a landing.
  TweenSequence s =
      tw.Sequence(hud)
          .Append(tw.MoveTo(coin, {100, 200, 0}, 1.0f).OnComplete([&] { moveCompleted = true; }))
          .AppendCallback([&] { landed = true; });
  Frames(20);
  glm::vec3 stopped = coin->transform().position();
  scene.Destroy(coin);
  Frames(100);
  EXPECT_FALSE(landed);
  EXPECT_FALSE(moveCompleted);
  EXPECT_FALSE(s.IsActive());
  EXPECT_GT(stopped.x, 0.0f);
}

// Position, rotation and value tweens.

TEST_F(Tweens, MoveEndsOnTheWorldTargetUnderAMovedRotatedScaledParent) {
  GameObject* parent = scene.CreateObject("parent");
  // Offset, rotation and a scale of 2 make the child's local and world positions differ, so a
  // target taken as local would miss.
  parent->transform().SetPosition({5, 1, -2});
  parent->transform().SetEulerAngles({10, 90, 30});
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = scene.CreateObject("child", parent);
  child->transform().SetLocalPosition({1, 0, 0});
  glm::vec3 from = child->transform().position();
  const glm::vec3 target{0, 3, 7};
  bool completed = false;
  tw.MoveTo(child, target, 1.0f).OnComplete([&] { completed = true; });
  Frames(25);
  // Half the time with the default out-quad ease: three quarters of the way, in world space.
  ExpectVec(child->transform().position(), from + (target - from) * 0.75f, 1e-3f);
  EXPECT_FALSE(completed);
  Frames(25);
  EXPECT_TRUE(completed);
  ExpectVec(child->transform().position(), target);
}

TEST_F(Tweens, RotationTakesTheShortWayOnEachAxis) {
  struct Case {
    glm::vec3 from, to, middle;
  };
  const Case cases[] = {
      {{0, 350, 0}, {0, 10, 0}, {0, 0, 0}},    {{0, 10, 0}, {0, 350, 0}, {0, 0, 0}},
      {{0, 30, 0}, {0, -170, 0}, {0, 110, 0}},  // -170 is 190: 160 on, not 200 back
      {{0, 350, 30}, {0, 10, 330}, {0, 0, 0}}, {{20, 0, 0}, {-20, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    GameObject* o = scene.CreateObject("o");
    o->transform().SetEulerAngles(c.from);
    tw.RotateTo(o, c.to, 1.0f).SetEase(Ease::Linear);
    // The farthest any axis gets from the nearer of its two ends. Going the long way from 30 to
    // 190 covers 200 degrees and would stray 100, over the limit below.
    float largestGapToEnds = 0.0f;
    for (int i = 0; i < 50; ++i) {
      Frames(1);
      glm::vec3 e = o->transform().eulerAngles();
      for (int axis = 0; axis < 3; ++axis) {
        float gap = std::min(AngleGap(e[axis], c.from[axis]), AngleGap(e[axis], c.to[axis]));
        largestGapToEnds = std::max(largestGapToEnds, gap);
      }
      // Index 24 is the 25th of 50 frames, half of the one second.
      if (i == 24) {
        for (int axis = 0; axis < 3; ++axis)
          EXPECT_LT(AngleGap(e[axis], c.middle[axis]), 1e-2f) << "axis " << axis;
      }
    }
    // The short way strays at most half the widest short gap (160 degrees) from both ends.
    EXPECT_LT(largestGapToEnds, 80.5f);
    glm::quat end = o->transform().rotation();
    // A quaternion and its negative are the same rotation, so the dot product may be near 1 or -1.
    EXPECT_GT(std::fabs(glm::dot(end, EulerToQuat(c.to))), 1.0f - 1e-6f);
  }
}

TEST_F(Tweens, RotationTargetsWorldAnglesUnderARotatedParent) {
  GameObject* parent = scene.CreateObject("parent");
  parent->transform().SetEulerAngles({0, 45, 0});
  GameObject* camera = scene.CreateObject("camera", parent);
  // Under a parent turned by 45 degrees the local yaw has to end at 155 for the world yaw to be
  // 200.
  tw.RotateTo(camera, {15, 200, 0}, 1.0f);
  Frames(50);
  ExpectVec(camera->transform().eulerAngles(), {15, 200, 0}, 1e-2f);
}

TEST_F(Tweens, ValueTweensReadTheStartWhenTheyBeginAndWriteThroughTheSetter) {
  GameObject* owner = scene.CreateObject("owner");
  float x = 0.0f;
  glm::vec2 scroll{0.0f, 1.0f};
  tw.Sequence(owner).AppendInterval(0.1f).Append(
      tw.To(
            owner, [&] { return x; }, [&](float v) { x = v; }, 3.0f, 0.2f)
          .SetEase(Ease::Linear));
  tw.To(
      owner, [&] { return scroll; }, [&](glm::vec2 v) { scroll = v; }, glm::vec2(1, 0), 1.0f);
  x = 1.0f;    // changed before the tween's step begins: the tween starts from here
  Frames(10);  // 0.2 s: the float tween is half way
  // The step begins at 0.1 s and reads 1, so half way to 3 is 2. Had the start been read when the
  // tween was made, it would be 1.5.
  EXPECT_NEAR(x, 2.0f, 1e-5f);
  Frames(15);  // 0.5 s
  // Exact equality: the last write is the target itself, not an interpolation that comes close to
  // it.
  EXPECT_EQ(x, 3.0f);
  EXPECT_NEAR(scroll.x, 0.75f, 1e-5f);  // default out-quad at half time
  EXPECT_NEAR(scroll.y, 0.25f, 1e-5f);
  Frames(25);
  EXPECT_EQ(scroll, glm::vec2(1, 0));
}

TEST_F(Tweens, ZeroDurationTweenArrivesInItsFirstAdvance) {
  GameObject* owner = scene.CreateObject("owner");
  // The start differs from the target, so a tween that completes without writing would be caught.
  float x = 0.4f;
  bool completed = false;
  tw.To(
        owner, [&] { return x; }, [&](float v) { x = v; }, 0.0f, 0.0f)
      .OnComplete([&] { completed = true; });
  Frames(1);
  EXPECT_EQ(x, 0.0f);
  EXPECT_TRUE(completed);
}

TEST(Ease, CurvesAtTheirEndsAndMiddle) {
  struct Case {
    Ease ease;
    float quarter, half;
  };
  // The samples follow from the curves: at 0.25, OutQuad is 1 - 0.75 * 0.75 = 0.4375 and OutCubic
  // is 1 - 0.421875 = 0.578125. OutBack overshoots, so it is already above 1 at half time.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.5f},         {Ease::InQuad, 0.0625f, 0.25f},
      {Ease::OutQuad, 0.4375f, 0.75f},     {Ease::InOutQuad, 0.125f, 0.5f},
      {Ease::OutCubic, 0.578125f, 0.875f}, {Ease::OutBack, 0.8174f, 1.0877f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
    EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.quarter, 1e-4f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-4f);
    // Progress past the end holds at 1, so a frame that runs beyond the duration does not
    // overshoot the target.
    EXPECT_EQ(EaseValue(c.ease, 2.0f), 1.0f);
  }
}

// Killing and handles.

TEST_F(Tweens, KillTweensOfStopsWithoutCompleting) {
  GameObject* camera = scene.CreateObject("camera");
  GameObject* other = scene.CreateObject("other");
  bool completed = false;
  bool callback = false;
  Tween win = tw.RotateTo(camera, {0, 90, 0}, 1.0f).OnComplete([&] { completed = true; });
  tw.Sequence(camera).AppendInterval(0.5f).AppendCallback([&] { callback = true; });
  // A sequence of another owner that drives the camera dies with the camera's tween.
  TweenSequence drives = tw.Sequence(other).Append(tw.MoveTo(camera, {0, 5, 0}, 1.0f));
  Tween bystander = tw.MoveTo(other, {1, 0, 0}, 1.0f);
  Frames(10);
  glm::quat stopped = camera->transform().rotation();
  glm::vec3 stoppedAt = camera->transform().position();
  // Three are counted: the rotation, the camera's own sequence, and one for the other owner's
  // sequence together with the camera move inside it.
  EXPECT_EQ(tw.KillTweensOf(camera), 3);
  Frames(60);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(callback);
  EXPECT_FALSE(win.IsActive());
  EXPECT_FALSE(drives.IsActive());
  // Compared without tolerance, since a single further write would be a failure.
  EXPECT_EQ(camera->transform().rotation(), stopped);
  EXPECT_EQ(camera->transform().position(), stoppedAt);
  ExpectVec(other->transform().position(), {1, 0, 0});
  EXPECT_FALSE(bystander.IsActive());  // it completed
}

TEST_F(Tweens, StaleHandleDoesNotReachTheTweenThatReusesItsSlot) {
  GameObject* owner = scene.CreateObject("owner");
  Tween first = tw.MoveTo(owner, {1, 0, 0}, 0.0f);
  Frames(2);  // completed, and its slot released
  EXPECT_FALSE(first.IsActive());
  Tween second = tw.MoveTo(owner, {2, 0, 0}, 1.0f);
  // Calls through the old handle must do nothing. Reaching the new tween would stop it here, or
  // attach a callback on the next line that fails the test when the move completes.
  first.Kill();
  first.SetEase(Ease::Linear).OnComplete([] { FAIL() << "stale handle reached a new tween"; });
  EXPECT_TRUE(second.IsActive());
  Frames(50);
  ExpectVec(owner->transform().position(), {2, 0, 0});
  EXPECT_FALSE(Tween().IsActive());
}

TEST_F(Tweens, CallbacksMayKillTheirOwnSequence) {
  GameObject* owner = scene.CreateObject("owner");
  std::vector<std::string> log;
  // Declared before it is assigned so that the callback can capture it by reference; by the time
  // the callback runs, s holds the finished sequence's handle.
  TweenSequence s;
  s = tw.Sequence(owner)
          .AppendCallback([&] {
            log.push_back("kill");
            s.Kill();
          })
          .AppendCallback([&] { log.push_back("after"); })
          .OnComplete([&] { log.push_back("complete"); });
  Frames(3);
  EXPECT_EQ(log, std::vector<std::string>{"kill"});
}

TEST_F(Tweens, TweensMadeInACallbackStartInTheNextAdvance) {
  GameObject* owner = scene.CreateObject("owner");
  // The tweens write values from 0 to 1, so -1 marks an element not written yet. The vector is
  // never resized, which keeps the captured references valid.
  std::vector<float> values(600, -1.0f);
  tw.Sequence(owner).AppendCallback([&] {
    // Enough to grow the manager's storage while it is advancing.
    for (float& v : values)
      tw.To(
            owner, [] { return 0.0f; }, [&v](float x) { v = x; }, 1.0f, 0.1f)
          .SetEase(Ease::Linear);
  });
  tw.MoveTo(owner, {1, 0, 0}, 0.5f);  // advanced after the sequence, in the same pass
  Frames(1);
  // Still unwritten: a tween made during the advance is not picked up by that same pass.
  EXPECT_EQ(values.front(), -1.0f);
  EXPECT_EQ(values.back(), -1.0f);
  Frames(1);
  // One advance of 0.02 s out of 0.1 s. The fifth, on frame 6, brings the values to 1.
  EXPECT_NEAR(values.front(), 0.2f, 1e-5f);
  EXPECT_NEAR(values.back(), 0.2f, 1e-5f);
  Frames(4);
  EXPECT_EQ(values.back(), 1.0f);
  // Frame 26 in all, just past the 0.5 s move that was running while the storage grew.
  Frames(20);
  EXPECT_EQ(tw.activeCount(), 0u);
}

TEST_F(Tweens, TweenMadeInUpdateMovesInTheSameFrame) {
  class Starter : public Component {
   public:
    float value = 0.0f;
    void Update() override {
      // Update runs every frame; without this guard each one would start another tween on the same
      // value.
      if (made_) return;
      made_ = true;
      scene()
          .tweens()
          .To(
              &gameObject(), [this] { return value; }, [this](float v) { value = v; }, 1.0f, 0.1f)
          .SetEase(Ease::Linear);
    }

   private:
    bool made_ = false;
  };
  auto* starter = scene.CreateObject("starter")->AddComponent<Starter>();
  Frames(2);  // made in the Update of frame 1: moved 0.04 s of its 0.1 s by now
  // The expected 0.4 takes two advances, so the manager has to run after Update within a step. The
  // other order would give 0.2.
  EXPECT_NEAR(starter->value, 0.4f, 1e-5f);
}

TEST_F(Tweens, MisuseIsLoggedAndIgnored) {
  ScopedLogCapture capture;
  GameObject* owner = scene.CreateObject("owner");
  Scene otherScene;
  GameObject* stranger = otherScene.CreateObject("stranger");

  // Four refusals, each with one error and an inactive handle: no owner, a negative duration, a
  // duration that is not a number, and an owner from another scene. NaN needs a check of its own
  // kind, as it would pass a plain test for being below zero.
  EXPECT_FALSE(tw.MoveTo(nullptr, {1, 0, 0}, 1.0f).IsActive());
  EXPECT_FALSE(tw.RotateTo(owner, {0, 90, 0}, -1.0f).IsActive());
  EXPECT_FALSE(tw.MoveTo(owner, {0, 0, 0}, std::nanf("")).IsActive());
  EXPECT_FALSE(tw.Sequence(stranger).IsActive());
  EXPECT_EQ(capture->Count(LogLevel::Error), 4u);

  int ran = 0;
  Tween running = tw.MoveTo(owner, {1, 0, 0}, 1.0f);
  // Two more errors, for the negative interval and the null callback. Just those steps are
  // dropped; the sequence stays usable, and the next line adds valid ones.
  TweenSequence s = tw.Sequence(owner).AppendInterval(-1.0f).AppendCallback(nullptr);
  s.AppendInterval(0.5f).AppendCallback([&] { ++ran; });
  Frames(1);
  s.AppendCallback([&] { ++ran; });    // already started
  tw.Sequence(owner).Append(running);  // already running on its own
  TweenSequence empty;
  empty.AppendCallback([&] { ++ran; }).AppendInterval(1.0f);  // empty handle: silent no-op
  // The four above, the two bad steps, the late callback and the tween already running make 8. The
  // empty handle adds none.
  EXPECT_EQ(capture->Count(LogLevel::Error), 8u);
  EXPECT_TRUE(running.IsActive());
  Frames(60);
  // Just the callback after the 0.5 s interval counts; the late one and the one on the empty
  // handle never run.
  EXPECT_EQ(ran, 1);
  ExpectVec(owner->transform().position(), {1, 0, 0});
}

}  // namespace
}  // namespace engine
