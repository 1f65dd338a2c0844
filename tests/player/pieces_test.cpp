// The active course pieces: trap platforms and brick dispensers.
#include "player/runner_fixture.h"

#include "player/platform.h"
#include "player/star.h"

#include "platform/resources/resources.h"
#include "platform/tween/tween_manager.h"

#include <glm/geometric.hpp>

namespace brick::runner_test {
namespace {

using engine::LogLevel;

// Drives trap platforms and brick dispensers on a straight 40-unit course, mostly by calling their
// contact callbacks directly and then advancing whole frames with Step. TrapPlatform builds one
// platform and hits it at chosen local heights, to check when its boxes open, when they close
// again and how many bricks a hit costs. Dispenser builds one Star and follows its timed slide and
// pile drops by frame count. A runner must exist before HitFrom is called, because the contact is
// made with the runner's capsule.
class TrapPlatform : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    BuildCourse({{0, 0, 0}, {0, 0, 40}});
  }
  // A platform at height 3 over the course, with its own box and a second one.
  Platform* MakePlatform(bool noHurt) {
    // The first test expects this name in its warning, so the platform has to hang two levels
    // below Trap7, with Holder in between.
    engine::GameObject* group = scene().CreateObject("Trap7", level());
    engine::GameObject* holder = scene().CreateObject("Holder", group);
    engine::GameObject* o = scene().CreateObject("Platform", holder);
    o->transform().SetPosition({0, 3, 2});
    o->AddComponent<engine::BoxCollider>()->SetSize({2, 0.2f, 2});
    second_ = o->AddComponent<engine::BoxCollider>();
    second_->SetSize({2, 0.4f, 2});
    auto* p = o->AddComponent<Platform>();
    p->normalCollider = second_;
    p->upDis = 1.0f;
    p->noHurt = noHurt;
    Step();
    return p;
  }
  bool Solid(Platform* p) {
    return p->gameObject().GetComponent<engine::BoxCollider>()->enabled() && second_->enabled();
  }
  // The height is local to the platform and goes through TransformPoint: -0.1 becomes world height
  // 2.9 for a platform at 3. A negative value means a hit from below.
  void HitFrom(Platform* p, float localY) {
    glm::vec3 point = p->transform().TransformPoint({0.3f, localY, 0});
    p->OnCollisionEnter(
        CollisionWith(runner_->gameObject().GetComponent<engine::CapsuleCollider>(), point));
  }
  engine::BoxCollider* second_ = nullptr;
};

TEST_F(TrapPlatform, AHitFromBelowPassesThroughAndShedsOnlyTheFirstTime) {
  MakeRunner(false);
  GiveBricks(10);
  Platform* p = MakePlatform(false);
  ASSERT_TRUE(p->isValid());
  HitFrom(p, -0.1f);
  EXPECT_FALSE(p->isValid());
  EXPECT_FALSE(Solid(p));
  EXPECT_EQ(runner_->blockCount, 5);
  EXPECT_TRUE(logs().Has(LogLevel::Warning, "平台伤血了。。。。。Trap7 NOHURT:False"));

  // Climbed a unit above it, it turns solid; hit from below again, it lets the runner through
  // for free.
  runner_->transform().SetPosition({0, 4, 2});
  Step();
  EXPECT_TRUE(Solid(p));
  HitFrom(p, -0.1f);
  EXPECT_FALSE(Solid(p));
  EXPECT_EQ(runner_->blockCount, 5);
}

TEST_F(TrapPlatform, ATouchOnTopDoesNothing) {
  MakeRunner(false);
  GiveBricks(10);
  Platform* p = MakePlatform(false);
  // Zero is the boundary: a contact exactly at the platform's local origin already counts as on
  // top.
  HitFrom(p, 0.0f);
  HitFrom(p, 0.1f);
  EXPECT_TRUE(Solid(p));
  EXPECT_EQ(runner_->blockCount, 10);
}

TEST_F(TrapPlatform, ANoHurtPlatformOpensButNeverSheds) {
  MakeRunner(false);
  GiveBricks(10);
  Platform* p = MakePlatform(true);
  HitFrom(p, -0.1f);
  EXPECT_FALSE(Solid(p));
  EXPECT_EQ(runner_->blockCount, 10);
}

// The platform closes at its own height plus upDis, 3 + 1 = 4: at 3.9 it stays open and at exactly
// 4.0 it is solid again.
TEST_F(TrapPlatform, StaysOpenWhileTheRunnerIsNotHighEnough) {
  MakeRunner(false);
  Platform* p = MakePlatform(true);
  HitFrom(p, -0.1f);
  runner_->transform().SetPosition({0, 3.9f, 2});
  Step();
  EXPECT_FALSE(Solid(p));
  runner_->transform().SetPosition({0, 4.0f, 2});
  Step();
  EXPECT_TRUE(Solid(p));
}

TEST_F(TrapPlatform, ARunnerRisingIntoItFromBelowBreaksThroughAndStandsOnItAfterwards) {
  MakeRunner(false);
  GiveBricks(6);
  Platform* p = MakePlatform(false);
  runner_->transform().SetPosition({0, 1.5f, 2});
  bool opened = false;
  for (int i = 0; i < 30; ++i) {
    // Velocity is set again before each frame so that a bump cannot stop the climb. At 6 units per
    // second a frame of 0.02 s rises 0.12, so 30 frames are enough to go from 1.5 past 4.
    runner_->body->SetVelocity({0, 6, 0});
    Step();
    opened = opened || !p->isValid();
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(runner_->blockCount, 3);
  ASSERT_GT(runner_->transform().position().y, 4.0f);  // it went through
  EXPECT_TRUE(Solid(p));                               // and the platform closed under it
  // Let fall, it lands on the platform.
  runner_->body->SetUseGravity(true);
  runner_->body->SetVelocity({0, 0, 0});
  Step(100);
  // The second box is 0.4 high and centred on height 3, so its top, where the feet rest, is at
  // 3.2.
  EXPECT_NEAR(runner_->transform().position().y, 3.2f, 0.05f);
}

class Dispenser : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    BuildCourse({{0, 0, 0}, {0, 0, 40}});
  }
  Star* MakeStar(float yaw) {
    engine::GameObject* o = scene().CreateObject("Star", level());
    o->transform().SetPosition({1, 0, 2});
    o->transform().SetEulerAngles({0, yaw, 0});
    o->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    auto* s = o->AddComponent<Star>();
    // Three piles 2 units apart make a slide of 6 units; at 4 units per second that takes 1.5 s,
    // with a drop each 0.5 s.
    s->pileCount = 3;
    s->pileDistance = 2.0f;
    s->starVelocity = 4.0f;
    s->blockPile = engine::Resources::LoadTemplate("Pieces/TestPile");
    Step();
    return s;
  }
  int Piles() {
    int n = 0;
    // Counts by name, so a dropped pile has to keep its template's name and be a direct child of
    // the level.
    for (const auto& child : level()->children()) n += child->name() == "TestPile";
    return n;
  }
  void Touch(Star* s) { s->OnTriggerEnter(*TaggedCollider("Player", {}, true)); }
};

TEST_F(Dispenser, SlidesSixUnitsInOneAndAHalfSecondsFromAFifthAndDropsOnTheWay) {
  Star* s = MakeStar(90.0f);
  Touch(s);
  EXPECT_FALSE(s->gameObject().GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_TRUE(logs().Has(LogLevel::Info, "Star Trigger Tag:Player"));
  // Frames of 0.02 s from the touch: the slide starts in the frame after 0.2 s, piles fall at
  // 0.7, 1.2 and 1.7 s.
  std::vector<int> dropFrames;
  int piles = 0;
  glm::vec3 start = s->transform().position();
  for (int frame = 1; frame <= 100; ++frame) {
    Step();
    if (frame == 10) {
      EXPECT_EQ(s->transform().position(), start);
    }
    // A change in the count marks a drop, so each entry is the frame in which a pile appeared; 35,
    // 60 and 85 are 25 frames, or 0.5 s, apart.
    if (Piles() != piles) {
      piles = Piles();
      dropFrames.push_back(frame);
    }
  }
  EXPECT_EQ(dropFrames, (std::vector<int>{35, 60, 85}));
  glm::vec3 end = s->transform().position();
  EXPECT_NEAR(end.x, 7.0f, 4.0f * kFrame * 1.01f);  // at rest up to one step short
  EXPECT_LE(end.x, 7.0f);
  EXPECT_NEAR(end.z, 2.0f, 1e-4f);
  EXPECT_FALSE(s->isSliding());
}

struct YawCase {
  float yaw;
  glm::vec3 along;
};

class DispenserYaw : public Dispenser, public ::testing::WithParamInterface<YawCase> {};

TEST_P(DispenserYaw, SlidesAlongItsOwnForwardAxis) {
  Star* s = MakeStar(GetParam().yaw);
  s->Open();
  // 2 s, longer than the 0.2 s delay and the 1.5 s slide together.
  Step(100);
  glm::vec3 moved = s->transform().position() - glm::vec3(1, 0, 2);
  EXPECT_NEAR(glm::length(moved), 6.0f, 4.0f * kFrame + 1e-3f);
  // A dot product of 1 between unit vectors means the same direction, which also rules out a slide
  // the opposite way.
  EXPECT_NEAR(glm::dot(glm::normalize(moved), GetParam().along), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Yaw, DispenserYaw,
                         ::testing::Values(YawCase{90.0f, {1, 0, 0}}, YawCase{0.0f, {0, 0, 1}},
                                           YawCase{180.0f, {0, 0, -1}},
                                           YawCase{45.0f, glm::normalize(glm::vec3(1, 0, 1))}));

TEST_F(Dispenser, APileLiesWhereTheDispenserWasWithItsRotation) {
  Star* s = MakeStar(90.0f);
  Touch(s);
  Step(35);
  ASSERT_EQ(Piles(), 1);
  engine::GameObject* pile = nullptr;
  for (const auto& child : level()->children()) {
    if (child->name() == "TestPile") pile = child.get();
  }
  // The slide's first step is written in frame 11, so by frame 35 it has made 24 of 0.08 units.
  EXPECT_NEAR(pile->transform().position().x, 1.0f + 24 * 4.0f * kFrame, 1e-3f);
  EXPECT_NEAR(pile->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(Dispenser, OnlyTheRunnerOpensIt) {
  Star* s = MakeStar(0.0f);
  s->OnTriggerEnter(*TaggedCollider("Block", {}, true));
  EXPECT_TRUE(logs().Has(LogLevel::Info, "Star Trigger Tag:Block"));
  Step(100);
  EXPECT_EQ(Piles(), 0);
  EXPECT_TRUE(s->gameObject().GetComponent<engine::BoxCollider>()->enabled());
}

TEST_F(Dispenser, NoPileFallsIntoTheNextLevel) {
  Star* s = MakeStar(0.0f);
  Touch(s);
  // 0.4 s: the slide is under way but the first pile, due at 0.7 s, has not fallen, so the level
  // goes with three drops outstanding.
  Step(20);
  scene().Destroy(level());
  Step();
  engine::GameObject* next = scene().CreateObject("Level2");
  // With a new current level in place, a late drop would have somewhere to land and show up as its
  // child.
  gm().levelObj = next;
  Step(100);
  EXPECT_EQ(next->childCount(), 0u);
  EXPECT_EQ(scene().tweens().activeCount(), 0u);
}

}  // namespace
}  // namespace brick::runner_test
