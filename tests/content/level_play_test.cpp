// Every level played through the game's own level build and runner, at 60 frames a second, by a
// player who reads the level file: it holds the screen from just before each gap, step up and
// hazard until just past it (only in short taps under a trap platform, and not at all where a
// bounce pad throws it over), and over the finish tower. Each run must pick up every brick and
// end on the top layer, so a level the tool passed on paper is also won in the game.
#include "content/content_files.h"
#include "data/global.h"
#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "game/level_config.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/main_scene.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"
#include "player/player.h"
#include "services/ui_mgr.h"
#include "ui/run_guide.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace brick::content {
namespace {

using nlohmann::json;

constexpr float kClimb = 1.2f;     // the runner's rise per unit of travel while laying
constexpr float kLead = 0.45f;     // the player presses this far before a climb must start
constexpr float kPadReach = 6.5f;  // a bounce pad carries the runner over what starts this soon

// Distances along the course ("s"), horizontal and through the turns, as the runner runs them.
class CourseLine {
 public:
  explicit CourseLine(const std::vector<glm::vec3>& points) : points_(points) {
    starts_.push_back(0.0f);
    for (size_t i = 1; i < points_.size(); ++i) {
      starts_.push_back(starts_.back() + glm::length(Flat(points_[i] - points_[i - 1])));
    }
  }

  float length() const { return starts_.back(); }

  // The s of a place on or beside the course: its projection on the nearest segment.
  float Of(glm::vec3 place) const {
    float best = 0.0f, bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 1; i < points_.size(); ++i) {
      float s = 0.0f;
      float d = DistanceToSegment(i, Flat(place), s);
      if (d < bestDistance) bestDistance = d, best = s;
    }
    return best;
  }

  // The s of the runner heading for course point `target`; past the last point, its distance
  // beyond it.
  float OfRunner(glm::vec3 place, int target) const {
    if (target >= static_cast<int>(points_.size())) {
      return length() + glm::length(Flat(place - points_.back()));
    }
    size_t i = static_cast<size_t>(std::max(target, 1));
    float s = 0.0f;
    DistanceToSegment(i, Flat(place), s);
    return s;
  }

 private:
  float DistanceToSegment(size_t i, glm::vec2 p, float& s) const {
    glm::vec2 a = Flat(points_[i - 1]), b = Flat(points_[i]);
    float length = glm::length(b - a);
    float t = glm::clamp(glm::dot(p - a, b - a) / (length * length), 0.0f, 1.0f);
    s = starts_[i - 1] + t * length;
    return glm::length(p - (a + (b - a) * t));
  }

  std::vector<glm::vec3> points_;
  std::vector<float> starts_;
};

// A stretch of s over which the player holds.
struct Hold {
  float from = 0.0f;
  float to = 0.0f;
  bool taps = false;  // under a trap platform: short presses that keep the runner low
};

// A hazard's height above the floor and depth along the course, from its template's collider.
glm::vec2 HazardSize(const std::string& templ) {
  json root = ReadJson(templ);
  const json* box = FindComponent(root, "BoxCollider");
  if (!box) return glm::vec2(0.0f);
  glm::vec3 centre = Vec3(*box, "center", glm::vec3(0.0f)), size = Vec3(*box, "size", {});
  return {centre.y + size.y * 0.5f, size.z};
}

// What a careful player holds over, read from the level file.
std::vector<Hold> PlanHolds(const Level& level, const CourseLine& line) {
  std::vector<Hold> holds;
  std::vector<float> pads, traps;
  for (const LevelItem& item : level.items) {
    float s = line.Of(item.position);
    if (item.templ == "Pieces/BouncePad") pads.push_back(s);
    if (item.templ == "Pieces/TrapPlatform") traps.push_back(s);
    if (item.templ == "Pieces/SpikeBar" || item.templ == "Pieces/Saw" ||
        item.templ == "Pieces/LaserGate") {
      glm::vec2 size = HazardSize(item.templ);
      float over = size.y * 0.5f + 0.4f;
      holds.push_back({s - over - (size.x + 0.3f) / kClimb, s + over, false});
    }
  }
  for (const Footprint& gap : level.gaps) {
    float s = line.Of(glm::vec3(gap.Centre().x, 0.0f, gap.Centre().y));
    // The corners project onto the course at the gap's two edges.
    float half = std::fabs(line.Of(glm::vec3(gap.max.x, 0.0f, gap.max.y)) -
                           line.Of(glm::vec3(gap.min.x, 0.0f, gap.min.y))) *
                 0.5f;
    bool trap = false;
    for (float t : traps) trap = trap || (t > s - half && t < s + half);
    holds.push_back({s - half - kLead, s + half + 0.4f, trap});
  }
  // Steps up: the floor under the course rises from one sample to the next.
  float lastTop = std::numeric_limits<float>::quiet_NaN();
  for (float s = 0.0f; s <= line.length(); s += 0.05f) {
    const Footprint* floor = nullptr;
    for (size_t i = 1; i < level.points.size() && !floor; ++i) {
      glm::vec3 a = level.points[i - 1], b = level.points[i];
      float from = line.Of(a), to = line.Of(b);
      if (s < from || s > to || to <= from) continue;
      floor = level.FloorUnder(Flat(a + (b - a) * ((s - from) / (to - from))));
    }
    if (!floor) {
      lastTop = std::numeric_limits<float>::quiet_NaN();
      continue;
    }
    if (floor->top > lastTop + 0.1f) {
      float rise = floor->top - lastTop;
      holds.push_back({s - kLead - (rise + 0.3f) / kClimb, s + 0.4f, false});
    }
    lastTop = floor->top;
  }
  // A bounce pad throws the runner over what comes right after it; holding would lose the bounce.
  std::erase_if(holds, [&](const Hold& h) {
    for (float p : pads) {
      if (h.from > p && h.from < p + kPadReach) return true;
    }
    return false;
  });
  // The finish tower: climb from where the runner must be 3 up at the last point.
  holds.push_back({line.length() - 3.0f / kClimb - 0.6f, std::numeric_limits<float>::max(), false});
  return holds;
}

// Bricks the level holds: loose ones, and the dispensers' piles.
int BricksIn(const Level& level) {
  json pile = ReadJson("Pieces/BrickPile");
  int perPile = static_cast<int>(Children(pile).size());
  int bricks = 0;
  std::map<std::string, int> piles;
  for (const LevelItem& item : level.items) {
    if (item.templ == "Pieces/Brick") ++bricks;
    if (item.templ.rfind("Pieces/BrickDispenser", 0) == 0) {
      if (!piles.count(item.templ)) {
        json dispenser = ReadJson(item.templ);
        const json* star = FindComponent(dispenser, "Star");
        piles[item.templ] = star ? star->value("pileCount", 0) : 0;
      }
      bricks += piles[item.templ] * perPile;
    }
  }
  return bricks;
}

class LevelPlay : public ::testing::TestWithParam<int> {
 protected:
  LevelPlay() { ResetGameState(); }
  ~LevelPlay() override { ResetGameState(); }

  static void ResetGameState() {
    engine::Prefs::Use(nullptr);
    Global::ResetInstance();
    UIMgr::ResetInstance();
    engine::Resources::SetRoot(BRICK_ASSETS_DIR);
  }
};

TEST_P(LevelPlay, HoldingOverEachObstacleWinsOnTheTopLayer) {
  const int number = GetParam();
  Level level = ReadLevel(number);
  ASSERT_GE(level.points.size(), 2u);
  CourseLine line(level.points);
  std::vector<Hold> holds = PlanHolds(level, line);

  engine::ScopedLogCapture quiet;
  engine::Scene scene;
  ASSERT_TRUE(engine::LoadMainScene(scene));
  GameMgr* mgr = GameMgr::Instance();
  ASSERT_NE(mgr, nullptr);
  // Build this template whatever the saved level number maps to.
  mgr->testLevel = true;
  mgr->testLevelPfb = engine::Resources::LoadTemplate("Level/" + std::to_string(number));
  ASSERT_NE(mgr->testLevelPfb, nullptr);
  // The script holds by the runner's place, which stands still while the first-run guide waits
  // for a press: it plays as someone who has already learnt to hold.
  GameSaveData::PlayerSaver::SetGuideSeen({RunGuide::kHoldLesson});
  mgr->CreateGame();
  const float dt = 1.0f / 60.0f;
  scene.Step(dt);
  ASSERT_TRUE(mgr->player);
  mgr->StartGame();

  for (int frame = 0; frame < 120 * 60 && !mgr->isOver; ++frame) {
    Player* runner = Player::InPlay(*mgr);
    float s = line.OfRunner(runner->transform().position(), runner->curPathIndex);
    bool held = false;
    for (const Hold& h : holds) {
      if (s >= h.from && s <= h.to) held = h.taps ? frame % 12 < 4 : true;
    }
    scene.input().SetPointer(held, glm::vec2(270.0f, 480.0f));
    scene.Step(dt);
  }

  ASSERT_TRUE(mgr->isOver) << "the run did not end";
  glm::vec3 end = mgr->player->transform().position();
  EXPECT_TRUE(mgr->isWin) << "lost at (" << end.x << ", " << end.y << ", " << end.z << ")";
  EXPECT_EQ(mgr->runFlower, level.endFlower) << "finished below the top layer";
  EXPECT_EQ(mgr->player->score, BricksIn(level)) << "some bricks were never picked up";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlay, ::testing::Range(0, kLevelCount));

}  // namespace
}  // namespace brick::content
