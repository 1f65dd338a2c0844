// Collider shapes: their size under scale and centre, bodies made of several colliders, convex
// meshes, and static colliders that code moves.
#include "physics_test_scene.h"
#include "platform/log/log.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_filter.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

using namespace physics_test;

std::shared_ptr<const Mesh> UnitCube() {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Mesh/cube";
  // The bits of i pick the corner: bit 0 for x, bit 1 for y, bit 2 for z. For example i = 5 gives
  // (0.5, -0.5, 0.5). Only positions are filled in, with no triangles.
  for (int i = 0; i < 8; ++i) {
    MeshVertex v;
    v.position = glm::vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    mesh->vertices.push_back(v);
  }
  return mesh;
}

// A floor whose top is at y = 0.
GameObject* Floor(Scene& scene) {
  return StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
}

// Each case starts half a unit above its expected height and falls onto the floor at y = 0. Where
// the origin stops therefore equals minus the height of the shape's lowest point relative to that
// origin.
TEST(Colliders, BodiesRestAtTheHeightTheirScaledShapesGive) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> build;
    float restingY;  // of the object's origin
  };
  const Case cases[] = {
      {"unit box", [](GameObject& o) { o.AddComponent<BoxCollider>(); }, 0.5f},
      {"box scaled 2",
       [](GameObject& o) {
         o.transform().SetLocalScale(glm::vec3(2.0f));
         o.AddComponent<BoxCollider>();
       },
       1.0f},
      {"box stretched in y and offset",
       [](GameObject& o) {
         o.transform().SetLocalScale({1.0f, 3.0f, 1.0f});
         // The centre is scaled too: 0.5 × 3 puts it 1.5 above the origin, and the half height is
         // also 1.5, so the bottom is level with the origin.
         o.AddComponent<BoxCollider>()->SetCenter({0.0f, 0.5f, 0.0f});
       },
       0.0f},
      {"capsule with its feet at the origin",
       [](GameObject& o) {
         auto* c = o.AddComponent<CapsuleCollider>();
         // The default height is 2, so raising the centre by 1 brings the lower end to the origin.
         c->SetCenter({0.0f, 1.0f, 0.0f});
       },
       0.0f},
      {"capsule lying along x",
       [](GameObject& o) {
         // The quarter turn about z lays the capsule's long axis along x, which leaves only the
         // radius between its centre and the floor.
         o.transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
         o.AddComponent<CapsuleCollider>()->SetRadius(0.25f);
       },
       0.25f},
      {"capsule scaled to a ball",
       [](GameObject& o) {
         // The radius follows the larger of the x and z scales, here 2 rather than 1. The scaled
         // height of 1 is less than the diameter of 2, so the shape cannot be shorter than a ball
         // of radius 1, and it rests at 1.
         o.transform().SetLocalScale({2.0f, 0.5f, 1.0f});
         o.AddComponent<CapsuleCollider>();  // radius 0.5 × 2, height 2 × 0.5: a sphere
       },
       1.0f},
      {"convex mesh of a scaled brick",
       [](GameObject& o) {
         // The cube's half height of 0.5 scaled by 0.12 gives the resting height of 0.06.
         o.transform().SetLocalScale({0.3f, 0.12f, 0.3f});
         o.AddComponent<MeshFilter>()->mesh = UnitCube();
         o.AddComponent<MeshCollider>()->SetConvex(true);
       },
       0.06f},
      {"convex hull of points off the origin",
       [](GameObject& o) {
         auto* m = o.AddComponent<MeshCollider>();
         m->SetConvex(true);
         // The points come straight from the call, with no MeshFilter on the object. The lowest
         // are at y = 1, so the origin comes to rest one unit below the floor's top.
         m->SetPoints({{0, 1, 0},
                       {1, 1, 0},
                       {0, 1, 1},
                       {1, 1, 1},
                       {0, 2, 0},
                       {1, 2, 0},
                       {0, 2, 1},
                       {1, 2, 1}});
       },
       -1.0f},
      {"two child boxes side by side",
       [](GameObject& o) {
         // The colliders are on children only; the body added to the parent later has to gather
         // them. Each box reaches 0.25 below the origin.
         for (float x : {-1.0f, 1.0f}) {
           GameObject* part = o.scene().CreateObject("part", &o);
           part->transform().SetLocalPosition({x, 0.0f, 0.0f});
           part->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
         }
       },
       0.25f},
      {"child box under a scaled body",
       [](GameObject& o) {
         // The body's scale reaches both the child's offset and its box: the centre is 1 × 2 = 2
         // up and the half height is 0.25 × 2 = 0.5. The bottom is 1.5 above the origin, which
         // gives -1.5.
         o.transform().SetLocalScale(glm::vec3(2.0f));
         GameObject* part = o.scene().CreateObject("part", &o);
         part->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
         part->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.5f));
       },
       -1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    Floor(scene);
    GameObject* o = scene.CreateObject(c.name);
    o->transform().SetPosition({0.0f, c.restingY + 0.5f, 0.0f});
    c.build(*o);
    auto* body = o->AddComponent<Rigidbody>();
    // Without this an off-centre shape could tip over, and the origin's height would no longer
    // depend on the shape's size alone.
    body->SetFreezeRotation(glm::bvec3(true));
    RunFrames(scene, 100);
    EXPECT_NEAR(o->transform().position().y, c.restingY, 0.01f);
    // The height alone could be met by a body just passing through it, so it must also have
    // stopped.
    EXPECT_NEAR(body->velocity().y, 0.0f, 0.01f);
  }
}

TEST(Colliders, BodyOfSeveralCollidersTurnsAboutTheirCommonCentre) {
  // A dumbbell spinning freely in the air keeps its middle in place while its ends go round.
  Scene scene;
  GameObject* o = scene.CreateObject("dumbbell");
  o->transform().SetPosition({0.0f, 10.0f, 0.0f});
  for (float x : {0.0f, 2.0f}) {
    GameObject* end = scene.CreateObject("end", o);
    end->transform().SetLocalPosition({x, 0.0f, 0.0f});
    end->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.5f));
  }
  auto* body = o->AddComponent<Rigidbody>();
  // With neither gravity nor angular drag, the spin is the only thing that moves the body.
  body->SetUseGravity(false);
  body->SetAngularDrag(0.0f);
  body->SetAngularVelocity({0.0f, 3.14159265f, 0.0f});  // half a turn a second
  // Fifty frames are one second, so half a turn. Had the body turned about its own origin instead,
  // x would have stayed at 0.
  RunFrames(scene, 50);
  // The origin sat on one end: after half a turn about the middle (x = 1) it is at x = 2.
  EXPECT_NEAR(o->transform().position().x, 2.0f, 0.02f);
  EXPECT_NEAR(o->transform().position().z, 0.0f, 0.02f);
}

TEST(Colliders, StaticColliderFollowsItsObjectAndParentMovedByCode) {
  Scene scene;
  GameObject* level = scene.CreateObject("level");
  GameObject* ground = StaticBox(scene, "ground", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}, level);
  Rigidbody* box = BoxBody(scene, "box", {0.0f, 0.5f, 0.0f});
  RunFrames(scene, 50);
  ASSERT_NEAR(box->transform().position().y, 0.5f, 0.01f);
  // The ground's own local position is untouched, so its collider must follow through the parent.
  // The top is now at y = -2, and the box's half height puts its centre at -1.5.
  level->transform().SetPosition({0.0f, -2.0f, 0.0f});  // the parent moves, the box follows it down
  RunFrames(scene, 100);
  EXPECT_NEAR(box->transform().position().y, -1.5f, 0.01f);
  // The ground's centre stays at y = -2.5 and its thickness becomes 3, so the top rises to -1,
  // through the resting box. The box must be pushed out to -0.5.
  ground->transform().SetLocalScale({1.0f, 3.0f, 1.0f});  // a thicker ground pushes it back up
  RunFrames(scene, 100);
  EXPECT_NEAR(box->transform().position().y, -0.5f, 0.02f);
}

TEST(Colliders, ShapeChangedAtRunTimeTakesEffect) {
  Scene scene;
  Floor(scene);
  Rigidbody* body = BoxBody(scene, "box", {0.0f, 0.5f, 0.0f});
  RunFrames(scene, 25);
  // The box grows about its centre, so its bottom is suddenly one unit below the floor's top; it
  // has to be lifted until the centre is at 1.5.
  body->gameObject().GetComponent<BoxCollider>()->SetSize({1.0f, 3.0f, 1.0f});
  RunFrames(scene, 100);
  EXPECT_NEAR(body->transform().position().y, 1.5f, 0.01f);
}

TEST(Colliders, MeshColliderThatIsNotConvexLogsAndCollidesWithNothing) {
  ScopedLogCapture log;
  Scene scene;
  Floor(scene);
  GameObject* brick = scene.CreateObject("brick");
  brick->transform().SetPosition({0.0f, 1.0f, 0.0f});
  brick->AddComponent<MeshFilter>()->mesh = UnitCube();
  // SetConvex is left out on purpose: the collider then reports itself and adds no shape, so the
  // body has nothing to land on.
  brick->AddComponent<MeshCollider>();
  brick->AddComponent<Rigidbody>();
  RunFrames(scene, 50);
  EXPECT_TRUE(log->Contains("MeshCollider on brick: only convex"));
  // The floor's underside is at y = -1, so the brick has gone right through.
  EXPECT_LT(brick->transform().position().y, -1.0f);
}

TEST(Colliders, MeshColliderKeepsTheMeshItWasBuiltFrom) {
  Scene scene;
  Floor(scene);
  GameObject* brick = scene.CreateObject("brick");
  brick->transform().SetPosition({0.0f, 1.0f, 0.0f});
  auto* filter = brick->AddComponent<MeshFilter>();
  filter->mesh = UnitCube();
  auto* collider = brick->AddComponent<MeshCollider>();
  collider->SetConvex(true);
  // A copy, so stretching it leaves the cube the collider was built from unchanged.
  auto tall = std::make_shared<Mesh>(*UnitCube());
  for (MeshVertex& v : tall->vertices) v.position.y *= 4.0f;
  filter->mesh = tall;  // the brick is restyled: its collider stays the cube
  brick->AddComponent<Rigidbody>();
  RunFrames(scene, 100);
  EXPECT_NEAR(brick->transform().position().y, 0.5f, 0.01f);
  // Only this explicit call changes the shape. The tall mesh reaches 2 below its centre, so the
  // brick is pushed up from 0.5 to 2.
  collider->SetMesh(tall);
  RunFrames(scene, 100);
  EXPECT_NEAR(brick->transform().position().y, 2.0f, 0.01f);
}

// A mesh of the given corner points, each corner `copies` times (as a mesh with a normal per
// face repeats its corners).
std::shared_ptr<const Mesh> MeshOf(std::vector<glm::vec3> points, int copies = 1) {
  auto mesh = std::make_shared<Mesh>();
  // The whole list is repeated rather than each point in turn, so equal corners are not
  // neighbours: three copies of a cube give 24 vertices with duplicates 8 apart.
  for (int c = 0; c < copies; ++c)
    for (const glm::vec3& p : points) {
      MeshVertex v;
      v.position = p;
      mesh->vertices.push_back(v);
    }
  return mesh;
}

std::vector<glm::vec3> CubeCorners() {
  std::shared_ptr<const Mesh> cube = UnitCube();
  std::vector<glm::vec3> corners;
  for (const MeshVertex& v : cube->vertices) corners.push_back(v.position);
  return corners;
}

// A ramp: the unit cube's bottom face and the two top corners at -z.
std::vector<glm::vec3> WedgePoints() {
  return {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},
          {0.5f, -0.5f, 0.5f},   {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}};
}

// A convex mesh whose vertices are just the corners of a box needs no hull, and other meshes share
// one hull per mesh and scale. Twelve wedges of one size therefore count 1, and eight wedges
// alternating between two heights count 2.
TEST(Colliders, MeshBricksShareOneShapePerMeshAndScaleAndBoxesCollideAsBoxes) {
  struct Case {
    const char* name;
    std::shared_ptr<const Mesh> mesh;
    std::vector<float> heights;  // the y scale of each brick
    size_t hulls;
  };
  std::vector<glm::vec3> dented = CubeCorners();
  // The outline is still the cube's, but the extra vertex keeps the mesh from being taken for a
  // box, so it costs one hull.
  dented.push_back({0.0f, 0.5f, 0.0f});  // a vertex inside the top face: not only corners
  const Case cases[] = {
      {"box mesh", MeshOf(CubeCorners()), std::vector<float>(12, 0.3f), 0},
      {"box mesh with repeated corners", MeshOf(CubeCorners(), 3), std::vector<float>(12, 0.3f), 0},
      {"box mesh with a vertex off the corners", MeshOf(dented), std::vector<float>(12, 0.3f), 1},
      {"wedge", MeshOf(WedgePoints()), std::vector<float>(12, 0.3f), 1},
      {"wedge at two scales",
       MeshOf(WedgePoints()),
       {0.3f, 0.5f, 0.3f, 0.5f, 0.3f, 0.5f, 0.3f, 0.5f},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    Floor(scene);
    std::vector<GameObject*> bricks;
    for (size_t i = 0; i < c.heights.size(); ++i) {
      GameObject* brick = scene.CreateObject("brick");
      // Bricks one unit wide stand 1.5 apart, from x = -8 to 8.5 for twelve, so they stay clear of
      // each other and within the floor's edge at 10.
      brick->transform().SetPosition({static_cast<float>(i) * 1.5f - 8.0f, 1.0f, 0.0f});
      brick->transform().SetLocalScale({1.0f, c.heights[i], 1.0f});
      brick->AddComponent<MeshFilter>()->mesh = c.mesh;
      brick->AddComponent<MeshCollider>()->SetConvex(true);
      brick->AddComponent<Rigidbody>()->SetFreezeRotation(glm::bvec3(true));
      bricks.push_back(brick);
    }
    RunFrames(scene, 100);
    EXPECT_EQ(scene.physics().hullCount(), c.hulls);
    // A shared shape is sized for each brick's own scale.
    for (size_t i = 0; i < bricks.size(); ++i)
      EXPECT_NEAR(bricks[i]->transform().position().y, c.heights[i] * 0.5f, 0.01f) << i;
    for (GameObject* brick : bricks) scene.Destroy(brick);
    // The destruction needs frames to take effect. The count must then fall to zero: a shared hull
    // may not outlive the last brick that uses it.
    RunFrames(scene, 2);
    EXPECT_EQ(scene.physics().hullCount(), 0u);
  }
}

TEST(Colliders, BadShapeValuesAreRefused) {
  ScopedLogCapture log;
  Scene scene;
  GameObject* o = scene.CreateObject("o");
  auto* box = o->AddComponent<BoxCollider>();
  box->SetSize({1.0f, -2.0f, 1.0f});
  auto* capsule = o->AddComponent<CapsuleCollider>();
  capsule->SetRadius(-1.0f);
  // NaN compares false with everything, so a plain check for values below or equal to zero would
  // let it in.
  capsule->SetHeight(NAN);
  EXPECT_EQ(box->size(), glm::vec3(1.0f));
  EXPECT_EQ(capsule->radius(), 0.5f);
  EXPECT_EQ(capsule->height(), 2.0f);
  // One error for each refused setter call; the values read above are the defaults, still in
  // place.
  EXPECT_EQ(log->Count(LogLevel::Error), 3u);
}

}  // namespace
}  // namespace engine
