#include "autoplay/course_eye.h"

#include "game/game_mgr.h"
#include "game/level_config.h"
#include "player/player.h"

#include "platform/log/log.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/resources/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace brick::autoplay {

namespace {

// The course as the runner will run it, flattened onto the ground plane: from the runner's
// centre through the course points still ahead, then straight on along the last segment.
class Route {
 public:
  Route(glm::vec2 start, std::vector<glm::vec2> pointsAhead, glm::vec2 onward, glm::vec2 back)
      : start_(start), points_(std::move(pointsAhead)), onward_(onward), back_(back) {}

  // The point `distance` along the route; a negative distance goes back along the segment the
  // runner is on.
  glm::vec2 At(float distance) const {
    if (distance <= 0.0f) return start_ - back_ * distance;
    glm::vec2 from = start_;
    for (const glm::vec2& to : points_) {
      float length = glm::length(to - from);
      if (distance <= length && length > 0.0f) return from + (to - from) * (distance / length);
      distance -= length;
      from = to;
    }
    return from + onward_ * distance;
  }

 private:
  glm::vec2 start_;
  std::vector<glm::vec2> points_;
  glm::vec2 onward_;  // unit direction past the last point, or zero where the runner stops
  glm::vec2 back_;    // unit direction the runner came from
};

glm::vec2 Flat(const glm::vec3& v) {
  return {v.x, v.z};
}

glm::vec2 UnitOr(glm::vec2 v, glm::vec2 fallback) {
  float length = glm::length(v);
  return length > 1e-5f ? v / length : fallback;
}

enum class ShapeKind { Ground, Hazard, Tower };

// One collider of the course near the route: its footprint in its own axes and its top.
//
// The footprint is tested at a height inside the shape: a point of the ground plane is taken
// there into the collider's local x and z. Only those two rows of the world-to-local matrix
// are kept, with the terms that do not depend on the point summed once; each sum is grouped
// as glm's matrix product groups it, so every answer is the full product's to the bit.
struct CourseShape {
  ShapeKind kind = ShapeKind::Ground;
  glm::vec2 fromWorldX{0.0f};  // local x and z per world x
  glm::vec2 fromWorldZ{0.0f};  // local x and z per world z
  glm::vec2 fromHeight{0.0f};  // local x and z of the probe height's term
  glm::vec2 offset{0.0f};      // local x and z of the world origin's term
  glm::vec2 localMin{0.0f};    // the footprint, in local x and z
  glm::vec2 localMax{0.0f};
  float top = 0.0f;
};

// The collider's shape as a box in its object's local units.
bool LocalBounds(const engine::ColliderGeometry& g, glm::vec3& lo, glm::vec3& hi) {
  using Kind = engine::ColliderGeometry::Kind;
  switch (g.kind) {
    case Kind::Box:
      lo = g.center - g.size * 0.5f;
      hi = g.center + g.size * 0.5f;
      return true;
    case Kind::Capsule: {
      glm::vec3 half{g.radius, std::max(g.height * 0.5f, g.radius), g.radius};
      lo = g.center - half;
      hi = g.center + half;
      return true;
    }
    case Kind::ConvexHull:
      if (g.points.empty()) return false;
      lo = hi = g.points.front();
      for (const glm::vec3& p : g.points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      return true;
    case Kind::None:
      break;
  }
  return false;
}

bool MakeShape(const engine::Collider& collider, ShapeKind kind, CourseShape& shape) {
  glm::vec3 lo(0.0f), hi(0.0f);
  if (!LocalBounds(collider.geometry(), lo, hi)) return false;
  const engine::Transform& t = collider.transform();
  glm::mat4 toWorld = t.localToWorldMatrix();
  float top = kNothing;
  for (int corner = 0; corner < 8; ++corner) {
    glm::vec4 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z, 1.0f};
    top = std::max(top, (toWorld * p).y);
  }
  const glm::mat4 toLocal = t.worldToLocalMatrix();
  const float probeY = (toWorld * glm::vec4((lo + hi) * 0.5f, 1.0f)).y;
  shape.kind = kind;
  shape.fromWorldX = {toLocal[0].x, toLocal[0].z};
  shape.fromWorldZ = {toLocal[2].x, toLocal[2].z};
  shape.fromHeight = {toLocal[1].x * probeY, toLocal[1].z * probeY};
  shape.offset = {toLocal[3].x, toLocal[3].z};  // times the point's w of 1
  shape.localMin = {lo.x, lo.z};
  shape.localMax = {hi.x, hi.z};
  shape.top = top;
  return true;
}

bool Covers(const CourseShape& shape, glm::vec2 point) {
  float x = (shape.fromWorldX.x * point.x + shape.fromHeight.x) +
            (shape.fromWorldZ.x * point.y + shape.offset.x);
  if (x < shape.localMin.x || x > shape.localMax.x) return false;
  float z = (shape.fromWorldX.y * point.x + shape.fromHeight.y) +
            (shape.fromWorldZ.y * point.y + shape.offset.y);
  return z >= shape.localMin.y && z <= shape.localMax.y;
}

// What a collider is to the runner, or false when it is not in the way at all.
bool Classify(const engine::Collider& collider, const std::string& roadPieceName, ShapeKind& kind) {
  if (collider.CompareTag("Forbid")) {
    kind = ShapeKind::Hazard;
    return true;
  }
  if (collider.isTrigger() || collider.CompareTag("Trampoline")) return false;
  if (collider.gameObject().name() == roadPieceName) return false;
  kind = collider.CompareTag("End") ? ShapeKind::Tower : ShapeKind::Ground;
  return true;
}

// Colliders standing along the route, gathered with a few tall capsules spaced so that their
// union covers the road's width over the whole stretch looked at.
std::vector<CourseShape> ShapesAlong(engine::Scene& scene, const Route& route, float from, float to,
                                     float bottom, float top, const std::string& roadPieceName) {
  constexpr float kProbeSpacing = 2.0f;
  constexpr float kProbeRadius = 1.6f;  // half the road's width and half the spacing, with room
  uint32_t mask = ~scene.layers().Mask({"Player", "DiscardBrick"});
  std::vector<engine::QueryCapsule> probes;
  for (float d = from; d < to + kProbeSpacing; d += kProbeSpacing) {
    glm::vec2 p = route.At(std::min(d, to));
    probes.push_back({{p.x, bottom, p.y}, {p.x, top, p.y}, kProbeRadius});
  }
  std::vector<CourseShape> shapes;
  for (engine::Collider* c : scene.physics().OverlapCapsules(probes, mask)) {
    ShapeKind kind;
    CourseShape shape;
    if (Classify(*c, roadPieceName, kind) && MakeShape(*c, kind, shape)) shapes.push_back(shape);
  }
  return shapes;
}

CourseSample SampleAt(const std::vector<CourseShape>& shapes, glm::vec2 point) {
  CourseSample s;
  for (const CourseShape& shape : shapes) {
    if (!Covers(shape, point)) continue;
    if (shape.kind == ShapeKind::Hazard) {
      s.hazard = std::max(s.hazard, shape.top);
    } else if (shape.top > s.ground) {
      s.ground = shape.top;
      s.tower = shape.kind == ShapeKind::Tower;
    }
  }
  return s;
}

}  // namespace

std::optional<Sight> LookAtCourse(engine::Scene& scene, const EyeSettings& settings) {
  if (!(settings.sampleStep > 0.0f) || !(settings.behind >= 0.0f) || !(settings.ahead > 0.0f)) {
    engine::log::Error("autoplay: the eye needs a sample step and a reach ahead above 0, got ",
                       settings.sampleStep, " and ", settings.ahead, " (behind ", settings.behind,
                       ")");
    return std::nullopt;
  }
  GameMgr* gm = GameMgr::Instance();
  if (!gm) return std::nullopt;
  const Player* player = Player::InPlay(*gm);
  const LevelConfig* config = gm->levelConfig.get();
  if (!player || !config || config->paths.size() < 2) return std::nullopt;

  std::vector<glm::vec3> points;
  for (const engine::Ref<engine::GameObject>& p : config->paths) {
    if (!p) return std::nullopt;
    points.push_back(p->transform().position());
  }
  const int count = static_cast<int>(points.size());
  const int next = std::clamp(player->curPathIndex, 1, count);
  const glm::vec3 feet = player->transform().position();

  glm::vec2 lastLeg = UnitOr(Flat(points[count - 1] - points[count - 2]), {0.0f, 1.0f});
  glm::vec2 leg = next < count ? UnitOr(Flat(points[next] - points[next - 1]), lastLeg) : lastLeg;
  std::vector<glm::vec2> ahead;
  for (int i = next; i < count; ++i) ahead.push_back(Flat(points[i]));
  // Past the last course point the runner heads for the finish point and stops over it.
  bool stops = !gm->endPositions.empty();
  if (stops) ahead.push_back(Flat(gm->endPositions.back()));
  Route route(Flat(feet), std::move(ahead), stops ? glm::vec2(0.0f) : lastLeg, -leg);

  Sight sight;
  sight.feetY = feet.y;
  sight.runSpeed = player->moveSpeed;
  sight.bricks = player->blockCount;
  sight.finishApproach = player->curPathIndex >= count;
  if (const engine::Rigidbody* body = player->gameObject().GetComponent<engine::Rigidbody>())
    sight.verticalSpeed = body->velocity().y;
  if (const auto* capsule = player->gameObject().GetComponent<engine::CapsuleCollider>())
    sight.runnerRadius = capsule->radius();
  sight.sampleStep = settings.sampleStep;
  sight.behind = static_cast<int>(std::lround(settings.behind / settings.sampleStep));
  const int total =
      sight.behind + static_cast<int>(std::lround(settings.ahead / settings.sampleStep));

  float highest = feet.y;
  for (const glm::vec3& e : gm->endPositions) highest = std::max(highest, e.y);
  for (const glm::vec3& p : points) highest = std::max(highest, p.y);
  std::string roadPieceName = gm->roadPfb ? gm->roadPfb->root().name : std::string();
  std::vector<CourseShape> shapes = ShapesAlong(scene, route, -settings.behind, settings.ahead,
                                                -7.0f, highest + 5.0f, roadPieceName);

  sight.samples.reserve(total + 1);
  for (int i = 0; i <= total; ++i)
    sight.samples.push_back(SampleAt(shapes, route.At(sight.DistanceOf(i))));
  return sight;
}

}  // namespace brick::autoplay
