// What to draw this frame, as one flat list: built from the scene after a frame step, read by
// the front end (and by the draw-call benchmark).
//
// CollectDrawList gathers every live renderer (enabled, on an active object) whose object has a
// MeshFilter with a non-empty mesh, with its world matrix and its own material colour; every
// live text label; every live light; and the main camera. Draw items come sorted into batches
// of one (mesh, material) pair, opaque batches first and transparent ones last, so the front end
// can draw a batch as one instanced call.
//
// The list is owned by the caller and reused from frame to frame: collecting clears it but keeps
// its capacity, so a steady scene collects without allocating. Pointers and text views in it
// are valid until the scene is stepped again or a renderer, mesh filter or label changes.
#pragma once

#include "platform/render/text_label_3d.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class Mesh;
class Material;
class MeshRenderer;
class RenderSettings;

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  // The renderer's own material colour, which replaces the material's colour.
  glm::vec4 color{1.0f};
  // Local to world, with the object's scale.
  glm::mat4 world{1.0f};
  bool castShadows = true;
};

// Items [first, first + count) of DrawList::items share one mesh and one material.
struct DrawBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  uint32_t first = 0;
  uint32_t count = 0;
};

struct LabelItem {
  std::string_view text;
  glm::mat4 world{1.0f};
  float characterSize = 0.1f;
  glm::vec4 color{1.0f};
  TextAnchor anchor = TextAnchor::MiddleCenter;
  LabelAlignment alignment = LabelAlignment::Center;
};

struct LightItem {
  // Unit vector along which the light travels.
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  bool castShadows = true;
};

// The main camera's view of this frame (Camera's conventions).
struct CameraView {
  // False when the scene has no main camera; the other fields are then meaningless.
  bool valid = false;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 position{0.0f};
  glm::ivec2 screenSize{0};
};

class DrawList {
 public:
  std::vector<DrawItem> items;
  std::vector<DrawBatch> batches;
  std::vector<LabelItem> labels;
  std::vector<LightItem> lights;
  CameraView camera;
  // The scene's sky, ambient light and fog.
  const RenderSettings* settings = nullptr;

  // Number of distinct (mesh, material) pairs, the draw calls of an instancing front end.
  size_t batchCount() const { return batches.size(); }
  // Empties every list, keeping the capacity.
  void Clear();

 private:
  friend void CollectDrawList(Scene& scene, DrawList& out);
  // One (mesh, material) pair of this frame: one batch.
  struct Group {
    const Mesh* mesh;
    const Material* material;
    bool transparent;
    // Orders of the first renderer of the mesh and of the pair in the scene's renderer list:
    // batches follow the scene, not where their meshes happen to sit in memory, so blended
    // batches overlap the same way in every run; a mesh's batches stay side by side for the
    // front end's instancing.
    uint32_t meshOrder;
    uint32_t batchOrder;
    uint32_t count;
    uint32_t next;  // where the group's next item goes in `items`
  };
  struct Entry {
    const MeshRenderer* renderer;
    uint32_t group;
  };
  // The group of the pair, made on the pair's first renderer (at `order`).
  uint32_t GroupOf(const Mesh* mesh, const Material* material, uint32_t order);
  void GrowTable();
  // Puts the groups in drawing order and gives each its first item.
  void OrderGroups();
  std::vector<Entry> entries_;
  std::vector<Group> groups_;
  std::vector<uint32_t> drawOrder_;  // indices into groups_
  // Open addressing by the pair's pointers: a group's index plus one, 0 where empty.
  std::vector<uint32_t> table_;
};

// Fills `out` from `scene` as the banner above says.
void CollectDrawList(Scene& scene, DrawList& out);

}  // namespace engine
