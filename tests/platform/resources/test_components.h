// Component and asset types that the resource tests write templates for, registered under
// names no game type uses, and a temporary assets folder.
#pragma once

#include "platform/resources/component_registry.h"
#include "platform/resources/resources.h"
#include "platform/scene/ref.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::testing {

// An asset type of the tests' own, loaded through the AssetLoader extension point.
struct TestShape {
  std::string name;
  int sides = 0;
  static inline int loads = 0;  // how often the loader ran
};

}  // namespace engine::testing

template <>
struct engine::AssetLoader<engine::testing::TestShape> {
  // {"name": "triangle", "sides": 3}; at least 3 sides.
  static std::shared_ptr<const engine::testing::TestShape> Load(const nlohmann::json& data,
                                                                ErrorReporter& errors);
};

namespace engine::testing {

enum class TestMood { Calm = 1, Happy = 2 };

// Like a level's configuration: a count and course points.
class TestRoute : public Component {
 public:
  int endFlower = 0;
  std::vector<Ref<GameObject>> paths;
  Ref<GameObject> start;
};

// A base whose fields every derived collider shares.
class TestCollider : public Component {
 public:
  bool isTrigger = false;
  glm::vec3 center{0.0f};
  static void DescribeFields(FieldSet<TestCollider>& f);
};

class TestBoxCollider : public TestCollider {
 public:
  glm::vec3 size{1.0f};
};

class TestSphereCollider : public TestCollider {
 public:
  float radius = 0.5f;
};

// One field of every kind templates can set.
class TestHolder : public Component {
 public:
  int count = -1;
  uint8_t small = 0;
  float speed = 0.0f;
  double weight = 0.0;
  bool flag = false;
  std::string label = "default";
  glm::vec2 size2{0.0f};
  glm::vec3 offset{0.0f};
  glm::vec4 colour{0.0f};
  TestMood mood = TestMood::Calm;
  std::vector<int> numbers;
  Ref<GameObject> target;
  Ref<TestBoxCollider> box;
  Ref<TestCollider> anyCollider;
  std::vector<Ref<TestCollider>> colliders;
  TemplateRef spawn;
  std::shared_ptr<const TestShape> shape;
  std::vector<std::shared_ptr<const TestShape>> shapes;
};

// Writes what it sees at Awake and Start into `journal`.
class TestProbe : public Component {
 public:
  Ref<GameObject> target;
  int value = 0;
  void Awake() override;
  void Start() override;
  static inline std::vector<std::string> journal;
};

// No fields.
class TestMarker : public Component {};

// A folder of asset files for one test; Resources reads from it while the object lives.
class TempAssets {
 public:
  TempAssets();
  ~TempAssets();
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  // Writes `text` to `file` ("Level/3.json") under the assets root.
  void Write(std::string_view file, std::string_view text) const;
  // The folder that holds the assets root: files there are outside the root.
  const std::filesystem::path& outside() const { return base_; }

 private:
  std::filesystem::path base_;
};

// Adds the types above under their "Test..." names; running it again changes nothing.
void RegisterTestComponents(ComponentRegistry& registry);

}  // namespace engine::testing
