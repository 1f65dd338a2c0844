// The game's content as tools/levelgen writes it: every template and asset file loads, the course
// pieces carry the tags, colliders and parameters the game's code looks for, the levels keep the
// rules the runner relies on, and the decorations stay clear of every course.
//
// The level checks read the level files themselves, not the tool's own model, so a tool that
// lays out a course wrongly is caught here.
#include "content/content_files.h"
#include "platform/log/log.h"
#include "platform/resources/error_reporter.h"
#include "platform/resources/resources.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace brick::content {
namespace {

using nlohmann::json;

// Pieces first, so that a broken piece is reported at its own file before the levels nest it.
const char* const kTemplateFolders[] = {"Pieces", "Effect", "Scene", "Level"};
const char* const kTemplateFiles[] = {"UI/CoinFly"};
const char* const kAssetFolders[] = {"Mesh/Course",    "Mesh/Scene",  "Material/Course",
                                     "Material/Scene", "Anim/Course", "Anim/Effect"};
// Templates of the runner's module that the course pieces nest; not written by the level tool.
const std::set<std::string> kNotOurs = {"Pieces/Brick", "Pieces/RoadPiece"};

std::vector<std::string> OurTemplates() {
  std::vector<std::string> out;
  for (const char* folder : kTemplateFolders) {
    for (std::string& path : PathsIn(folder)) {
      if (!kNotOurs.count(path)) out.push_back(std::move(path));
    }
  }
  out.insert(out.end(), std::begin(kTemplateFiles), std::end(kTemplateFiles));
  return out;
}

// The loader's error lines, one per line; a broken nested piece repeats its lines at every
// copy, so a long list is cut short.
std::string Lines(const std::vector<std::string>& lines) {
  constexpr size_t kShown = 16;
  std::string out;
  for (size_t i = 0; i < lines.size() && i < kShown; ++i) out += "\n  " + lines[i];
  if (lines.size() > kShown)
    out += "\n  ... and " + std::to_string(lines.size() - kShown) + " more";
  return out;
}

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Resources::SetRoot(BRICK_ASSETS_DIR); }
};

// --- Loading ----------------------------------------------------------------------------------

TEST_F(ContentTest, EveryTemplateLoads) {
  std::vector<std::string> paths = OurTemplates();
  ASSERT_GE(paths.size(), 13u + 20u + 3u);
  engine::ScopedLogCapture quiet;
  for (const std::string& path : paths) {
    engine::ErrorReporter errors;
    engine::TemplateRef loaded = engine::Resources::LoadTemplate(path, errors);
    EXPECT_NE(loaded, nullptr) << path << " failed to load:" << Lines(errors.errors());
  }
}

// Assets load through the template fields that name them, so an asset file no template names
// would go unchecked (and unused).
TEST_F(ContentTest, EveryAssetFileIsNamedByATemplate) {
  std::string all;
  for (const std::string& path : OurTemplates()) all += ReadText(path);
  for (const char* folder : kAssetFolders) {
    std::vector<std::string> assets = PathsIn(folder);
    EXPECT_FALSE(assets.empty()) << folder;
    for (const std::string& path : assets) {
      bool named = all.find("\"" + path + "\"") != std::string::npos;
      if (!named) {  // a mesh or material named only by another asset (none today) would count
        for (const char* other : kAssetFolders) {
          for (const std::string& asset : PathsIn(other)) {
            named = named || ReadText(asset).find("\"" + path + "\"") != std::string::npos;
          }
        }
      }
      EXPECT_TRUE(named) << path << " is not named by any template";
    }
  }
}

// --- Course pieces ----------------------------------------------------------------------------

bool IsTrigger(const json& collider) {
  return collider.value("isTrigger", false);
}

TEST_F(ContentTest, PiecesCarryTheTagsAndCollidersTheRunnerTests) {
  struct Case {
    const char* path;
    const char* tag;
    bool trigger;  // of the root's box collider
  };
  const Case cases[] = {
      {"Pieces/Floor", "Road", false},
      {"Pieces/Coin", "Coin", true},
      {"Pieces/SpikeBar", "Forbid", false},
      {"Pieces/Saw", "Forbid", false},
      {"Pieces/LaserGate", "Forbid", true},
      {"Pieces/TrapPlatform", "Road", false},
      {"Pieces/SafePlatform", "Road", false},
      {"Pieces/BrickDispenser3", "Untagged", true},
      {"Pieces/BrickDispenser4", "Untagged", true},
      {"Pieces/BrickDispenser5", "Untagged", true},
  };
  for (const Case& c : cases) {
    json root = ReadJson(c.path);
    EXPECT_EQ(root.value("tag", "Untagged"), c.tag) << c.path;
    const json* box = FindComponent(root, "BoxCollider");
    ASSERT_NE(box, nullptr) << c.path;
    EXPECT_EQ(IsTrigger(*box), c.trigger) << c.path;
  }
}

TEST_F(ContentTest, TrapPlatformsSwitchASecondColliderOnTheirTop) {
  for (const auto& [path, noHurt] :
       {std::pair{"Pieces/TrapPlatform", false}, std::pair{"Pieces/SafePlatform", true}}) {
    json root = ReadJson(path);
    const json* platform = FindComponent(root, "Platform");
    ASSERT_NE(platform, nullptr) << path;
    EXPECT_EQ(platform->value("noHurt", false), noHurt) << path;
    EXPECT_GT(platform->value("upDis", 0.0f), 0.0f) << path;
    const json* second = FindPath(root, platform->value("normalCollider", "?"));
    ASSERT_NE(second, nullptr) << path << ": normalCollider names no node";
    EXPECT_NE(second, &root) << path << ": normalCollider is the platform's own collider";
    EXPECT_NE(FindComponent(*second, "BoxCollider"), nullptr) << path;
    // The top collider sits above the origin, so contacts on it never read as hits from below.
    EXPECT_GT(Position(*second).y, 0.0f) << path;
  }
}

// The animator parameter `name` of the controller file `path`: its type, or "" when missing.
std::string ParameterType(const std::string& path, const std::string& name) {
  json controller = ReadJson(path);
  for (const json& p : controller.value("parameters", json::array())) {
    if (p.value("name", "") == name) return p.value("type", "");
  }
  return "";
}

TEST_F(ContentTest, BouncePadThrowsTheRunnerAFewUnitsUp) {
  json root = ReadJson("Pieces/BouncePad");
  const json* pad = FindComponent(root, "Trampoline");
  ASSERT_NE(pad, nullptr);
  // One fixed step of the force on a runner of mass 1: v = F x 0.02; apex v^2 / 2g.
  float v = pad->value("elasticForce", 0.0f) * 0.02f;
  float apex = v * v / (2.0f * 9.81f);
  EXPECT_GT(apex, 1.5f);
  EXPECT_LT(apex, 5.0f);
  int padChildren = 0;
  for (const json& child : Children(root)) {
    if (Str(child, "tag") != "Trampoline") continue;
    ++padChildren;
    const json* box = FindComponent(child, "BoxCollider");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(IsTrigger(*box)) << "the runner bounces on a collision contact";
  }
  EXPECT_EQ(padChildren, 1);
  const json* animator = FindComponent(root, "Animator");
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(ParameterType(animator->value("controller", ""), "Bounce"), "bool");
}

TEST_F(ContentTest, DispensersDropPilesOfLooseBricks) {
  json pile = ReadJson("Pieces/BrickPile");
  EXPECT_GE(Children(pile).size(), 6u);
  EXPECT_LE(Children(pile).size(), 8u);
  for (const json& brick : Children(pile)) EXPECT_EQ(Str(brick, "template"), "Pieces/Brick");
  for (const char* path :
       {"Pieces/BrickDispenser3", "Pieces/BrickDispenser4", "Pieces/BrickDispenser5"}) {
    json root = ReadJson(path);
    const json* star = FindComponent(root, "Star");
    ASSERT_NE(star, nullptr) << path;
    EXPECT_GE(star->value("pileCount", 0), 1) << path;
    EXPECT_GT(star->value("pileDistance", 0.0f), 0.0f) << path;
    // Faster than the runner (6 units per second), so the piles land ahead of it.
    EXPECT_GT(star->value("starVelocity", 0.0f), 6.0f) << path;
    EXPECT_EQ(star->value("blockPile", ""), "Pieces/BrickPile") << path;
    const json* animator = FindComponent(root, "Animator");
    ASSERT_NE(animator, nullptr) << path;
    std::string controllerPath = animator->value("controller", "");
    EXPECT_EQ(ParameterType(controllerPath, "State"), "int") << path;
    std::set<int> reached;
    for (const json& t : ReadJson(controllerPath).value("transitions", json::array())) {
      for (const json& c : t.value("conditions", json::array())) {
        if (c.value("parameter", "") == "State" && c.value("mode", "") == "equals") {
          reached.insert(c.value("value", -1));
        }
      }
    }
    EXPECT_EQ(reached, (std::set<int>{1, 2})) << path << ": State 1 opens it, 2 ends it";
  }
}

TEST_F(ContentTest, FlyingCoinIsAGoldImageOfAboutEightyPixels) {
  json root = ReadJson("UI/CoinFly");
  const json* rect = FindComponent(root, "RectTransform");
  const json* image = FindComponent(root, "Image");
  ASSERT_NE(rect, nullptr);
  ASSERT_NE(image, nullptr);
  for (int i = 0; i < 2; ++i) {
    EXPECT_GE((*rect)["sizeDelta"][i].get<float>(), 60.0f);
    EXPECT_LE((*rect)["sizeDelta"][i].get<float>(), 100.0f);
  }
  const json& colour = (*image)["color"];
  EXPECT_GT(colour[0].get<float>(), 0.8f);  // gold: strong red and green, little blue
  EXPECT_GT(colour[1].get<float>(), 0.5f);
  EXPECT_LT(colour[2].get<float>(), 0.3f);
  EXPECT_FALSE(image->value("raycastTarget", true)) << "a flying coin must not catch taps";
}

// --- Levels -----------------------------------------------------------------------------------

class LevelTest : public ContentTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    level_ = ReadLevel(GetParam());
  }
  Level level_;
};

TEST_P(LevelTest, ConfigNamesEveryCoursePointInOrder) {
  EXPECT_GE(level_.endFlower, 5);
  EXPECT_LE(level_.endFlower, 10);
  EXPECT_GE(level_.paths.size(), 2u);
  EXPECT_EQ(level_.paths, level_.pointNames);
}

TEST_P(LevelTest, CourseRunsAlongTheAxesOnTheFloor) {
  const std::vector<glm::vec3>& p = level_.points;
  for (size_t i = 0; i < p.size(); ++i) {
    const Footprint* floor = level_.FloorUnder(Flat(p[i]));
    ASSERT_NE(floor, nullptr) << "course point " << i << " is not over a floor";
    EXPECT_NEAR(p[i].y, floor->top, kEps) << "course point " << i << " is not on the surface";
  }
  for (size_t i = 1; i < p.size(); ++i) {
    glm::vec2 d = Flat(p[i] - p[i - 1]);
    EXPECT_TRUE((std::fabs(d.x) < kEps) != (std::fabs(d.y) < kEps))
        << "segment " << i << " is not parallel to a world axis";
    if (i >= 2) {
      glm::vec2 before = Flat(p[i - 1] - p[i - 2]);
      EXPECT_GE(glm::dot(d, before), -kEps) << "the course turns back at point " << i - 1;
    }
  }
}

TEST_P(LevelTest, EverySegmentIsFloorOrAMeasuredGap) {
  const std::vector<glm::vec3>& p = level_.points;
  for (size_t i = 1; i < p.size(); ++i) {
    glm::vec2 a = Flat(p[i - 1]), b = Flat(p[i]);
    float length = glm::length(b - a);
    for (float s = 0.0f; s <= length; s += 0.25f) {
      glm::vec2 at = a + (b - a) * (s / length);
      EXPECT_TRUE(level_.FloorUnder(at) || level_.GapUnder(at))
          << "segment " << i << " has a hole at (" << at.x << ", " << at.y << ")";
    }
  }
  for (const Footprint& gap : level_.gaps) {
    bool onCourse = false;
    for (size_t i = 1; i < p.size() && !onCourse; ++i) {
      glm::vec2 c = (gap.min + gap.max) * 0.5f, a = Flat(p[i - 1]), b = Flat(p[i]);
      onCourse = c.x >= std::min(a.x, b.x) - kEps && c.x <= std::max(a.x, b.x) + kEps &&
                 c.y >= std::min(a.y, b.y) - kEps && c.y <= std::max(a.y, b.y) + kEps;
    }
    EXPECT_TRUE(onCourse) << gap.name << " lies off the course";
    EXPECT_FALSE(level_.FloorUnder((gap.min + gap.max) * 0.5f)) << gap.name << " has floor";
  }
  for (size_t i = 0; i < level_.floors.size(); ++i) {
    for (size_t j = i + 1; j < level_.floors.size(); ++j) {
      EXPECT_FALSE(level_.floors[i].OverlapsInside(level_.floors[j]))
          << level_.floors[i].name << " and " << level_.floors[j].name << " overlap";
    }
  }
}

TEST_P(LevelTest, ItemsStandOverTheCourse) {
  // Pieces that stand on the floor, and pieces that may hang over floor or gap.
  const std::set<std::string> standing = {
      "Pieces/Brick",           "Pieces/SpikeBar",       "Pieces/Saw",
      "Pieces/LaserGate",       "Pieces/BouncePad",      "Pieces/BrickDispenser3",
      "Pieces/BrickDispenser4", "Pieces/BrickDispenser5"};
  const std::set<std::string> overGapsOnly = {"Pieces/TrapPlatform", "Pieces/SafePlatform"};
  ASSERT_FALSE(level_.items.empty());
  for (const LevelItem& item : level_.items) {
    glm::vec2 at = Flat(item.position);
    const Footprint* floor = level_.FloorUnder(at);
    const Footprint* gap = level_.GapUnder(at);
    bool floats = item.templ == "Pieces/Coin" || overGapsOnly.count(item.templ);
    ASSERT_TRUE(standing.count(item.templ) || floats) << item.name << ": " << item.templ;
    if (standing.count(item.templ)) {
      ASSERT_NE(floor, nullptr) << item.name << " has no floor under it";
      EXPECT_GE(item.position.y, floor->top - kEps) << item.name << " is sunk in the floor";
      // Stacked bricks are still within reach of a runner on the floor (it is 1.2 tall).
      EXPECT_LE(item.position.y, floor->top + 1.0f) << item.name << " floats above the floor";
    } else if (overGapsOnly.count(item.templ)) {
      ASSERT_NE(gap, nullptr) << item.name << " does not hang over a gap";
      EXPECT_GT(item.position.y, gap->top + 1.5f) << item.name << " hangs too low to pass";
    } else {
      ASSERT_TRUE(floor || gap) << item.name << " is off the course";
      EXPECT_GT(item.position.y, (floor ? floor->top : gap->top)) << item.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTest, ::testing::Range(0, kLevelCount));

TEST_F(ContentTest, LevelsAreNumberedFromZeroWithoutHoles) {
  std::vector<std::string> expected;
  for (int i = 0; i < kLevelCount; ++i) expected.push_back("Level/" + std::to_string(i));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(PathsIn("Level"), expected);
}

// --- Decorations ------------------------------------------------------------------------------

struct Box3 {
  glm::vec3 min{1e9f};
  glm::vec3 max{-1e9f};
  void Add(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  bool Overlaps(const Box3& o) const {
    return glm::all(glm::lessThan(min, o.max)) && glm::all(glm::lessThan(o.min, max));
  }
};

// The box of a mesh file's parts in mesh space; a turned part counts as the cube around its
// diagonal, which only ever makes the box larger.
Box3 MeshBox(const std::string& path) {
  static std::map<std::string, Box3> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  Box3 box;
  for (const json& part : ReadJson(path).value("parts", json::array())) {
    glm::vec3 size = Vec3(part, "size", glm::vec3(1.0f));
    glm::vec3 half = part.contains("rotation") ? glm::vec3(glm::length(size) * 0.5f) : size * 0.5f;
    box.Add(Position(part) - half);
    box.Add(Position(part) + half);
  }
  return cache[path] = box;
}

glm::mat4 LocalMatrix(const json& node) {
  glm::vec3 r = glm::radians(Rotation(node));
  return glm::translate(glm::mat4(1.0f), Position(node)) * glm::eulerAngleYXZ(r.y, r.x, r.z) *
         glm::scale(glm::mat4(1.0f), Scale(node));
}

// Every drawn node of a decoration with its world box; also counts the nodes.
void CollectDrawn(const json& node, const glm::mat4& parent,
                  std::vector<std::pair<std::string, Box3>>& out, int& nodes) {
  ++nodes;
  glm::mat4 world = parent * LocalMatrix(node);
  if (const json* filter = FindComponent(node, "MeshFilter")) {
    Box3 local = MeshBox(filter->value("mesh", "")), box;
    for (int corner = 0; corner < 8; ++corner) {
      glm::vec3 c((corner & 1) ? local.max.x : local.min.x,
                  (corner & 2) ? local.max.y : local.min.y,
                  (corner & 4) ? local.max.z : local.min.z);
      box.Add(glm::vec3(world * glm::vec4(c, 1.0f)));
    }
    out.emplace_back(Str(node, "name"), box);
  }
  for (const json& child : Children(node)) CollectDrawn(child, world, out, nodes);
}

// The space every course of every level may use: its floor, items and finish tower, with room
// for the camera that follows the runner from behind and above.
Box3 CourseSpace() {
  Box3 space;
  for (int n = 0; n < kLevelCount; ++n) {
    Level level = ReadLevel(n);
    for (const Footprint& f : level.floors) {
      space.Add(glm::vec3(f.min.x, f.top - 1.0f, f.min.y));
      space.Add(glm::vec3(f.max.x, f.top, f.max.y));
    }
    for (const LevelItem& item : level.items) space.Add(item.position);
    if (level.points.size() >= 2) {
      glm::vec3 last = level.points.back();
      glm::vec3 along = glm::normalize(last - level.points[level.points.size() - 2]);
      along.y = 0.0f;
      float reach = 3.0f * static_cast<float>(level.endFlower) + 1.5f;
      space.Add(last + along * reach + glm::vec3(0.0f, 3.0f * (level.endFlower + 1), 0.0f));
    }
  }
  const glm::vec3 camera(8.0f, 10.0f, 12.0f);
  space.min -= camera;
  space.max += camera;
  space.min.y = -10.0f;  // a fall is lost at -6: what lies deeper is only seen far below
  return space;
}

class SceneTest : public ContentTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SceneTest, IsSceneryOnlyOfAtMost150Objects) {
  json root = ReadJson("Scene/" + GetParam());
  EXPECT_EQ(Str(root, "name"), GetParam());
  std::vector<std::pair<std::string, Box3>> drawn;
  int nodes = 0;
  CollectDrawn(root, glm::mat4(1.0f), drawn, nodes);
  EXPECT_LT(nodes, 150);
  EXPECT_GT(drawn.size(), 20u) << "hardly any scenery";
  std::vector<const json*> stack = {&root};
  while (!stack.empty()) {
    const json* node = stack.back();
    stack.pop_back();
    EXPECT_FALSE(node->contains("template")) << Str(*node, "name") << " nests a template";
    for (const char* type : {"BoxCollider", "CapsuleCollider", "MeshCollider", "Rigidbody"}) {
      EXPECT_EQ(FindComponent(*node, type), nullptr) << Str(*node, "name") << " has a " << type;
    }
    for (const json& child : Children(*node)) stack.push_back(&child);
  }
}

TEST_P(SceneTest, StaysClearOfEveryCourse) {
  static const Box3 space = CourseSpace();
  json root = ReadJson("Scene/" + GetParam());
  std::vector<std::pair<std::string, Box3>> drawn;
  int nodes = 0;
  CollectDrawn(root, glm::mat4(1.0f), drawn, nodes);
  for (const auto& [name, box] : drawn) {
    EXPECT_FALSE(box.Overlaps(space)) << name << " reaches into the course space";
  }
}

// The camera looks down past the road's edges all along a course: each look keeps scenery
// under the course itself, so that no level shows only an empty sky or bare ground below.
TEST_P(SceneTest, PlacesSceneryUnderTheCourses) {
  static const Box3 space = CourseSpace();
  json root = ReadJson("Scene/" + GetParam());
  std::vector<std::pair<std::string, Box3>> drawn;
  int nodes = 0;
  CollectDrawn(root, glm::mat4(1.0f), drawn, nodes);
  int under = 0;
  for (const auto& [name, box] : drawn) {
    glm::vec3 centre = (box.min + box.max) * 0.5f;
    bool inside = centre.x > space.min.x && centre.x < space.max.x && centre.z > space.min.z &&
                  centre.z < space.max.z;
    if (inside && box.max.y < space.min.y && box.max.x - box.min.x < 100.0f) ++under;
  }
  EXPECT_GE(under, 12) << "little scenery under the courses";
}

std::vector<std::string> SceneNames() {
  std::vector<std::string> out;
  for (const char* theme : {"chengshi", "jianzhu", "shandi", "xingqiu", "yuzhou"}) {
    for (int variant = 1; variant <= 4; ++variant) out.push_back(theme + std::to_string(variant));
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTest, ::testing::ValuesIn(SceneNames()));

TEST_F(ContentTest, DecorationsAreExactlyTheTwentySceneLooks) {
  std::vector<std::string> expected;
  for (const std::string& name : SceneNames()) expected.push_back("Scene/" + name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(PathsIn("Scene"), expected);
}

}  // namespace
}  // namespace brick::content
