/*
 * Builds a small playable world out of inline JSON and loads it through the engine's own resource
 * code. The constructor writes the fixed templates and assets, WriteCourse generates numbered
 * courses, and Start writes the main scene and loads it. The pieces are joined only by path
 * strings, so a path named in one text must match a file written elsewhere here. Courses a test
 * needs should be written before Start, since loading may already read them. Process-wide state is
 * reset at both ends of the fixture's life.
 */
#include "game/level_fixture.h"

#include "data/global.h"
#include "data/main_const.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/main_scene.h"
#include "services/ui_mgr.h"

#include <gtest/gtest.h>

#include <sstream>

namespace brick::testing {
namespace {

// Formats a JSON array such as [0, 0, 10]. The stream's default precision keeps six significant
// digits.
std::string Vec(const glm::vec3& v) {
  std::ostringstream out;
  out << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return out.str();
}

void ResetProcessState() {
  engine::Prefs::Use(nullptr);
  Global::ResetInstance();
  UIMgr::ResetInstance();
}

// The component's fields point at children by name, so renaming a child means changing the
// matching field too.
constexpr const char* kLayer = R"({
  "components": [{"type": "EndLayer", "baffle": "Baffle", "curLayer": "Cur", "lastLayer": "Last"}],
  "children": [
    {"name": "Step", "tag": "End"},
    {"name": "Baffle"},
    {"name": "Cur", "components": [{"type": "TextLabel3D"}]},
    {"name": "Last", "components": [{"type": "TextLabel3D"}]}
  ]})";

// The controller path must match the file the constructor writes from kChestController, and the
// child must be called Lid because the clip's track looks it up by that name.
constexpr const char* kChest = R"({
  "position": [0, 3, 0],
  "components": [{"type": "Chest", "animator": ""},
                 {"type": "Animator", "controller": "Anim/Chest"}],
  "children": [{"name": "Lid"}]})";

// Setting Open to true leaves Closed for Opening, whose clip turns the lid from 0 to -70 degrees
// about x in half a second.
constexpr const char* kChestController = R"({
  "parameters": [{"name": "Open", "type": "bool"}],
  "states": [{"name": "Closed"},
             {"name": "Opening", "clip": {"duration": 0.5, "tracks": [{"path": "Lid",
               "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]},
                                                {"time": 0.5, "value": [-70, 0, 0]}]}]}}],
  "transitions": [{"from": "Closed", "to": "Opening",
                   "conditions": [{"parameter": "Open", "mode": "true"}]}]})";

constexpr const char* kBrick = R"({
  "tag": "Block",
  "components": [{"type": "MeshFilter", "mesh": "Mesh/Brick0"},
                 {"type": "MeshRenderer", "material": "Material/Brick0"}]})";

}  // namespace

LevelFixture::LevelFixture() {
  ResetProcessState();
  Write("Tower/Layer.json", kLayer);
  Write("Tower/Chest.json", kChest);
  Write("Anim/Chest.json", kChestController);
  Write("Player/Runner.json", R"({"components": [{"type": "Player"}]})");
  Write("Pieces/Brick.json", kBrick);
  Write("Mesh/Brick0.json", R"({"parts": [{"shape": "box", "size": [1, 0.3, 0.5]}]})");
  Write("Mesh/Brick1.json", R"({"parts": [{"shape": "cylinder", "size": [1, 0.3, 0.5]}]})");
  Write("Material/Brick0.json", R"({"color": [1, 0, 0]})");
  Write("Material/Brick1.json", R"({"color": [0, 0, 1]})");
  // The tops get blue values of 0, 0.25, 0.5 and 0.75, so a test can tell the four skies apart.
  for (int i = 0; i < 4; ++i)
    Write("Sky/" + std::to_string(i) + ".json",
          "{\"top\": [0, 0, " + std::to_string(i * 0.25) + "]}");
  // The names come from the game's own table, so an added decoration gets its file without a
  // change here.
  for (const LevelSceneConfig& look : MainConst::LevelSceneConfigs)
    Write("Scene/" + std::string(look.pfbName) + ".json", "{}");
  for (const char* screen : {"GameUI", "StartUI", "BalanceUI"})
    Write(std::string("UI/") + screen + ".json", "{}");
}

// The scene goes first, while the singletons its objects may use and the assets folder still
// exist. Left to member destruction, it would outlive the reset.
LevelFixture::~LevelFixture() {
  scene_.reset();
  ResetProcessState();
}

// Each point is written twice, as a child node with its position and as a path reference to it,
// and the two lists must keep the same numbering. Two points give "Path/P0", "Path/P1" and nodes
// P0 and P1; empty lists give valid empty arrays.
void LevelFixture::WriteCourse(int number, const std::vector<glm::vec3>& points, int endFlower,
                               const std::vector<glm::vec3>& bricks) {
  std::ostringstream paths, nodes, blocks;
  for (size_t i = 0; i < points.size(); ++i) {
    paths << (i ? ", " : "") << "\"Path/P" << i << "\"";
    nodes << (i ? ", " : "") << "{\"name\": \"P" << i << "\", \"position\": " << Vec(points[i])
          << "}";
  }
  for (size_t i = 0; i < bricks.size(); ++i)
    blocks << (i ? ", " : "") << "{\"template\": \"Pieces/Brick\", \"name\": \"B" << i
           << "\", \"position\": " << Vec(bricks[i]) << "}";
  std::ostringstream text;
  text << "{\"name\": \"Course" << number << "\",\n"
       << " \"components\": [{\"type\": \"LevelConfig\", \"endFlower\": " << endFlower
       << ", \"paths\": [" << paths.str() << "]}],\n"
       << " \"children\": [{\"name\": \"Path\", \"children\": [" << nodes.str() << "]},\n"
       << "              {\"name\": \"Bricks\", \"children\": [" << blocks.str() << "]}]}";
  Write("Level/" + std::to_string(number) + ".json", text.str());
}

// The upper bound is included: a count of 2 writes courses 0, 1 and 2, each running 10 units along
// z.
void LevelFixture::WriteCourses(int count) {
  for (int n = 0; n <= count; ++n) WriteCourse(n, {{0, 0, 0}, {0, 0, 10}});
}

// Extra fields go in after levelCount, and the comma is added only when there are some, because
// JSON allows no trailing comma.
void LevelFixture::WriteMainScene(int levelCount, Order order, const std::string& extraFields) {
  std::string main = R"({"name": "Main", "components": [{"type": "Main"}]})";
  std::string gameMgr = R"({"name": "GameMgr", "components": [{"type": "GameMgr",
      "playerPfb": "Player/Runner", "brickPfb": "Pieces/Brick",
      "endLayer": "Tower/Layer", "chestPfb": "Tower/Chest",
      "blockMats": ["Material/Brick0", "Material/Brick1"],
      "blockMeshs": ["Mesh/Brick0", "Mesh/Brick1"],
      "skyboxMats": ["Sky/0", "Sky/1", "Sky/2", "Sky/3"],
      "levelCount": )" + std::to_string(levelCount) +
                        (extraFields.empty() ? "" : ", " + extraFields) + "}]}";
  std::string first = order == Order::MainFirst ? main : gameMgr;
  std::string second = order == Order::MainFirst ? gameMgr : main;
  Write("main.scene.json",
        R"({"objects": [)" + first + ", " + second + R"(, {"name": "Canvas"}]})");
}

engine::Scene* LevelFixture::Start(int levelCount, Order order, const std::string& extraFields) {
  WriteMainScene(levelCount, order, extraFields);
  // A second call replaces the earlier scene and destroys it, so pointers obtained from that one
  // no longer hold.
  scene_ = std::make_unique<engine::Scene>();
  if (!engine::LoadMainScene(*scene_)) {
    // ADD_FAILURE records the failure and carries on, which works in a function returning a value,
    // where a fatal assertion would not compile.
    ADD_FAILURE() << "the fixture's main scene did not load";
    return nullptr;
  }
  return scene_.get();
}

}  // namespace brick::testing
