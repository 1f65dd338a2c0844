/*
 * Turns content JSON on disk into values the tests can compare. File readers give text or a parsed
 * tree, small accessors supply a default for an absent key, and the finders walk "children" and
 * "components". ReadLevel combines them, flattening one level into points, rectangles and items
 * that FloorUnder and GapUnder then search. Problems are recorded as test failures and reading
 * goes on, so a caller may receive a partly filled result.
 */
#include "content/content_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace brick::content {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

fs::path AssetsRoot() {
  return fs::path(BRICK_ASSETS_DIR);
}

// A node laid flat with a yaw of a multiple of 90 degrees, its scale x across and z along.
Footprint FootprintOf(const json& node, bool floor) {
  glm::vec3 p = Position(node), r = Rotation(node), s = Scale(node);
  // The inner fmod keeps the sign of its input, so 360 is added before the second: -90 becomes
  // 270, which is three quarter turns and therefore odd.
  float yaw = std::fmod(std::fmod(r.y, 360.0f) + 360.0f, 360.0f);
  EXPECT_LT(std::fabs(r.x) + std::fabs(r.z), kEps) << Str(node, "name") << " is tilted";
  EXPECT_LT(std::fabs(yaw - 90.0f * std::round(yaw / 90.0f)), kEps)
      << Str(node, "name") << " is not turned by a multiple of 90 degrees";
  bool across = static_cast<int>(std::round(yaw / 90.0f)) % 2 == 1;
  // An odd number of quarter turns swaps the sides: scale x 4 and z 10 at yaw 90 gives half
  // extents of 5 in x and 2 in z.
  glm::vec2 half = across ? glm::vec2(s.z, s.x) * 0.5f : glm::vec2(s.x, s.z) * 0.5f;
  Footprint f;
  f.min = glm::vec2(p.x, p.z) - half;
  f.max = glm::vec2(p.x, p.z) + half;
  // A floor's position is the middle of its height, so half the scale is added; a gap marker's y
  // is taken as it is.
  f.top = floor ? p.y + s.y * 0.5f : p.y;
  f.name = Str(node, "name");
  return f;
}

}  // namespace

std::vector<std::string> PathsIn(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // With the error code, a missing folder yields an empty list instead of an exception.
  for (const auto& entry : fs::directory_iterator(AssetsRoot() / folder, ec)) {
    if (entry.path().extension() == ".json") {
      out.push_back(folder + "/" + entry.path().stem().string());
    }
  }
  // Directory order is unspecified. The sort is by text, so "Level/10" comes before "Level/2".
  std::sort(out.begin(), out.end());
  return out;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(AssetsRoot() / (path + ".json"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

json ReadJson(const std::string& path) {
  json value = json::parse(ReadText(path), nullptr, /*allow_exceptions=*/false,
                           /*ignore_comments=*/true);
  if (value.is_discarded()) {
    ADD_FAILURE() << path << ".json is not valid JSON";
    // On a null value contains() is false, so the accessors return their fallbacks and the finders
    // return null.
    return json();
  }
  return value;
}

glm::vec3 Vec3(const json& node, const char* key, glm::vec3 fallback) {
  if (!node.contains(key)) return fallback;
  const json& v = node[key];
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}
glm::vec3 Position(const json& node) {
  return Vec3(node, "position", glm::vec3(0.0f));
}
glm::vec3 Rotation(const json& node) {
  return Vec3(node, "rotation", glm::vec3(0.0f));
}
glm::vec3 Scale(const json& node) {
  return Vec3(node, "scale", glm::vec3(1.0f));
}

std::string Str(const json& node, const char* key) {
  return node.contains(key) ? node[key].get<std::string>() : std::string();
}

const json& Children(const json& node) {
  // Static, because the function returns a reference that must outlive the call.
  static const json kNone = json::array();
  return node.contains("children") ? node["children"] : kNone;
}

// The pointer leads into the caller's tree, so that tree must stay alive and unmodified while it
// is used; the same holds for FindChild and FindPath.
const json* FindComponent(const json& node, const std::string& type) {
  if (!node.contains("components")) return nullptr;
  for (const json& c : node["components"]) {
    if (c.value("type", "") == type) return &c;
  }
  return nullptr;
}

const json* FindChild(const json& node, const std::string& name) {
  for (const json& child : Children(node)) {
    if (Str(child, "name") == name) return &child;
  }
  return nullptr;
}

const json* FindPath(const json& root, const std::string& path) {
  // An empty path yields no parts, so the root itself is returned; the first missing name ends the
  // walk with null.
  const json* at = &root;
  std::stringstream parts(path);
  std::string name;
  while (at && std::getline(parts, name, '/')) at = FindChild(*at, name);
  return at;
}

// Edges count as inside, widened by kEps, so a point on the seam of two blocks lies in both.
bool Footprint::Contains(glm::vec2 p) const {
  return p.x >= min.x - kEps && p.x <= max.x + kEps && p.y >= min.y - kEps && p.y <= max.y + kEps;
}

bool Footprint::OverlapsInside(const Footprint& o) const {
  // The 0.01 margin lets blocks touch: one ending at 10 and another starting at 10 do not overlap,
  // since 10 < 9.99 is false.
  return min.x < o.max.x - 0.01f && o.min.x < max.x - 0.01f && min.y < o.max.y - 0.01f &&
         o.min.y < max.y - 0.01f;
}

const Footprint* Level::FloorUnder(glm::vec2 p) const {
  // Where several floors contain the point, the first in file order wins. The pointer is into this
  // level's vector.
  for (const Footprint& f : floors) {
    if (f.Contains(p)) return &f;
  }
  return nullptr;
}

const Footprint* Level::GapUnder(glm::vec2 p) const {
  for (const Footprint& g : gaps) {
    if (g.Contains(p)) return &g;
  }
  return nullptr;
}

Level ReadLevel(int number) {
  Level level;
  std::string path = "Level/" + std::to_string(number);
  level.root = ReadJson(path);
  if (const json* config = FindComponent(level.root, "LevelConfig")) {
    level.endFlower = config->value("endFlower", 0);
    for (const json& p : config->value("paths", json::array())) {
      level.paths.push_back(p.get<std::string>());
    }
  }
  EXPECT_EQ(Position(level.root), glm::vec3(0.0f)) << path;
  for (const char* group : {"Path", "Road", "Gaps", "Items"}) {
    const json* node = FindChild(level.root, group);
    if (!node) {
      ADD_FAILURE() << path << " has no " << group << " node";
      continue;
    }
    // Children are read below with their local positions, which equal world positions only while
    // the group has no transform of its own.
    EXPECT_EQ(Position(*node), glm::vec3(0.0f)) << path << " " << group;
    EXPECT_EQ(Rotation(*node), glm::vec3(0.0f)) << path << " " << group;
    EXPECT_EQ(Scale(*node), glm::vec3(1.0f)) << path << " " << group;
  }
  if (const json* points = FindChild(level.root, "Path")) {
    for (const json& p : Children(*points)) {
      // The prefix gives these names the form of the LevelConfig paths, so the two lists can be
      // compared directly.
      level.pointNames.push_back("Path/" + Str(p, "name"));
      level.points.push_back(Position(p));
    }
  }
  if (const json* road = FindChild(level.root, "Road")) {
    for (const json& n : Children(*road)) {
      // Other children of Road are passed over and add no floor.
      if (Str(n, "template") == "Pieces/Floor") level.floors.push_back(FootprintOf(n, true));
    }
  }
  if (const json* gaps = FindChild(level.root, "Gaps")) {
    for (const json& n : Children(*gaps)) level.gaps.push_back(FootprintOf(n, false));
  }
  if (const json* items = FindChild(level.root, "Items")) {
    for (const json& n : Children(*items)) {
      level.items.push_back({Str(n, "name"), Str(n, "template"), Position(n)});
    }
  }
  return level;
}

}  // namespace brick::content
