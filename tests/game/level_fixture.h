// A small game world in a temporary assets folder: course templates, a finish layer and chest, a
// runner and a brick, two brick styles, four skies, the twenty scene decorations and the three
// screens, and a main scene holding Main, GameMgr and a canvas. Saved progress starts fresh (an
// in-memory store) and the screen stack empty.
#pragma once

#include "platform/resources/test_components.h"
#include "platform/scene/scene.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace brick::testing {

class LevelFixture {
 public:
  // Brick styles the fixture's GameMgr has.
  static constexpr int kBrickStyles = 2;

  LevelFixture();
  ~LevelFixture();
  LevelFixture(const LevelFixture&) = delete;
  LevelFixture& operator=(const LevelFixture&) = delete;

  // Writes "Level/<number>": a root named "Course<number>" with a LevelConfig over `points`
  // (children "Path/P0", "Path/P1", ...) and `endFlower`, and under "Bricks" one brick tagged
  // "Block" per entry of `bricks` (local positions).
  void WriteCourse(int number, const std::vector<glm::vec3>& points, int endFlower = 3,
                   const std::vector<glm::vec3>& bricks = {});
  // Writes every course 0 to `count` as a short straight course.
  void WriteCourses(int count);
  // Writes any file under the assets root.
  void Write(const std::string& file, const std::string& text) { assets_.Write(file, text); }

  // The main scene's objects, in file order.
  enum class Order { MainFirst, GameMgrFirst };
  // Writes "main.scene.json" holding Main, GameMgr (with `levelCount` and the given extra fields,
  // JSON members such as "\"testLevel\": true") and a plain object named "Canvas".
  void WriteMainScene(int levelCount, Order order = Order::MainFirst,
                      const std::string& extraFields = "");
  // Writes the main scene, then loads it into a new scene. Null (a test failure) when it does not
  // load.
  engine::Scene* Start(int levelCount, Order order = Order::MainFirst,
                       const std::string& extraFields = "");

  engine::Scene& scene() { return *scene_; }

 private:
  engine::testing::TempAssets assets_;
  std::unique_ptr<engine::Scene> scene_;
};

}  // namespace brick::testing
