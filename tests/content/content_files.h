// Reading the content files the level tool writes, for the content tests: resource paths under
// the assets folder, template and asset JSON, and a level's course as its file lays it out
// (course points, floor blocks, gap markers, items), in world units.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace brick::content {

constexpr int kLevelCount = 13;  // Level/0 and the numbered levels 1..12 after it
constexpr float kEps = 1e-3f;

// Resource paths of the .json files directly in `folder` of the assets root, sorted.
std::vector<std::string> PathsIn(const std::string& folder);
// The text of resource `path`'s file; empty when it cannot be read.
std::string ReadText(const std::string& path);
// The file of resource `path` parsed (comments allowed); null after recording a test failure.
nlohmann::json ReadJson(const std::string& path);

glm::vec3 Vec3(const nlohmann::json& node, const char* key, glm::vec3 fallback);
glm::vec3 Position(const nlohmann::json& node);
glm::vec3 Rotation(const nlohmann::json& node);
glm::vec3 Scale(const nlohmann::json& node);
std::string Str(const nlohmann::json& node, const char* key);
const nlohmann::json& Children(const nlohmann::json& node);
// The first component of `type` on the node, or null.
const nlohmann::json* FindComponent(const nlohmann::json& node, const std::string& type);
// The child of `node` named `name` (the first), or null.
const nlohmann::json* FindChild(const nlohmann::json& node, const std::string& name);
// The node at a reference path ("" the node itself, "Pad/Top" a grandchild), or null.
const nlohmann::json* FindPath(const nlohmann::json& root, const std::string& path);

// The ground plan of a floor block or gap marker: an axis-aligned rectangle in x-z.
struct Footprint {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  float top = 0.0f;  // a floor's surface; a gap's near side
  std::string name;

  bool Contains(glm::vec2 p) const;
  bool OverlapsInside(const Footprint& other) const;
  glm::vec2 Centre() const { return (min + max) * 0.5f; }
};

struct LevelItem {
  std::string name;
  std::string templ;
  glm::vec3 position{0.0f};
};

// A level file read back: Path, Road (floor blocks), Gaps and Items. The groups sit at the
// level's origin (ReadLevel records a failure otherwise), so their children's places are world
// places.
struct Level {
  nlohmann::json root;
  int endFlower = 0;
  std::vector<std::string> paths;       // LevelConfig.paths
  std::vector<std::string> pointNames;  // "Path/<name>" of each child of Path, in order
  std::vector<glm::vec3> points;
  std::vector<Footprint> floors;
  std::vector<Footprint> gaps;
  std::vector<LevelItem> items;

  const Footprint* FloorUnder(glm::vec2 p) const;
  const Footprint* GapUnder(glm::vec2 p) const;
};

Level ReadLevel(int number);

inline glm::vec2 Flat(const glm::vec3& v) {
  return {v.x, v.z};
}

}  // namespace brick::content
