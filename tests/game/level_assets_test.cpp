// The level content shipped in assets/: the finish tower's layer and chest, the brick styles, the
// skies, the placeholder screens and the main scene all load, and the layer and chest have the
// shape the level build relies on.
#include "data/global.h"
#include "data/main_const.h"
#include "game/chest.h"
#include "game/end_layer.h"
#include "game/game_mgr.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs/prefs.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/sky_material.h"
#include "platform/render/text_label_3d.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/main_scene.h"
#include "platform/resources/resources.h"
#include "platform/resources/test_components.h"
#include "platform/scene/scene.h"
#include "platform/widgets/canvas.h"
#include "services/ui_mgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace brick {
namespace {

using engine::GameObject;

// Uses the shipped assets folder for the test's lifetime.
class ShippedAssets : public ::testing::Test {
 protected:
  // The root is static state shared by the whole process, so it is set on entry, whatever an
  // earlier test left behind, and again on exit in case a test body changed it.
  ShippedAssets() { engine::Resources::SetRoot(BRICK_ASSETS_DIR); }
  ~ShippedAssets() override { engine::Resources::SetRoot(BRICK_ASSETS_DIR); }
};

// Plain concatenation with no separator or padding: "Sky/" and 2 give "Sky/2", so a folder prefix
// must bring its own slash.
std::string Numbered(const char* folder, int i) {
  return folder + std::to_string(i);
}

// The log capture is created before the first load and read after the last one, so it spans both
// the templates and the numbered assets.
TEST_F(ShippedAssets, EveryAuthoredTemplateAndAssetLoadsCleanly) {
  engine::ScopedLogCapture log;
  for (const char* path :
       {"Tower/Layer", "Tower/Chest", "UI/GameUI", "UI/StartUI", "UI/BalanceUI"}) {
    // A fresh reporter for each template keeps one template's errors from being blamed on the
    // next.
    engine::ErrorReporter errors;
    EXPECT_NE(engine::Resources::LoadTemplate(path, errors), nullptr) << path;
    // front() needs a non-empty list, hence the ok() check inside the message.
    EXPECT_TRUE(errors.ok()) << path << ": " << (errors.ok() ? "" : errors.errors().front());
  }
  for (int i = 0; i < MainConst::BrickTotalCount; ++i) {
    EXPECT_NE(engine::Resources::LoadAsset<engine::Mesh>(Numbered("Mesh/Brick", i)), nullptr) << i;
    EXPECT_NE(engine::Resources::LoadAsset<engine::Material>(Numbered("Material/Brick", i)),
              nullptr)
        << i;
  }
  for (int i = 0; i < 4; ++i)
    EXPECT_NE(engine::Resources::LoadAsset<engine::SkyMaterial>(Numbered("Sky/", i)), nullptr) << i;
  // A load can return an object and still log an error, which the null checks above would not
  // notice.
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

// The corners of a mesh's bounding box.
std::pair<glm::vec3, glm::vec3> Bounds(const engine::Mesh& mesh) {
  // The corners start inside out so that the first vertex replaces both. A mesh without vertices
  // keeps them that way, giving a size of about -2e9, which fails the size checks of the caller.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const engine::MeshVertex& v : mesh.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  return {lo, hi};
}

// Each style is reduced to a comparable key and put in a set, where a repeated key marks a
// duplicate. Floats are compared exactly, so the slightest difference in a vertex makes a
// different look.
TEST_F(ShippedAssets, BrickStylesAreAllDifferentAtTheNominalSize) {
  std::set<std::pair<std::vector<float>, std::string>> looks;
  for (int i = 0; i < MainConst::BrickTotalCount; ++i) {
    SCOPED_TRACE(::testing::Message() << "brick style " << i);
    auto mesh = engine::Resources::LoadAsset<engine::Mesh>(Numbered("Mesh/Brick", i));
    auto material = engine::Resources::LoadAsset<engine::Material>(Numbered("Material/Brick", i));
    // These two are fatal because both pointers are dereferenced below.
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(material, nullptr);
    auto [lo, hi] = Bounds(*mesh);
    glm::vec3 size = hi - lo;
    // The tolerances accept a width of 0.94 to 1.06, a height of 0.27 to 0.33 and a depth of 0.44
    // to 0.56.
    EXPECT_NEAR(size.x, 1.0f, 0.06f);
    EXPECT_NEAR(size.y, 0.3f, 0.03f);
    EXPECT_NEAR(size.z, 0.5f, 0.06f);
    // A mesh from -0.15 to 0.15 has its middle at 0 and passes; one standing on its origin, from 0
    // to 0.3, has it at 0.15 and fails.
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, 0.0f, 0.02f) << "centred, so a laid brick sits where placed";

    // A look is the mesh's vertices with their colours, and the material's surface.
    std::vector<float> shape;
    // Six floats per vertex in stored order, so the same shape with its vertices listed
    // differently counts as another look.
    for (const engine::MeshVertex& v : mesh->vertices)
      shape.insert(shape.end(),
                   {v.position.x, v.position.y, v.position.z, v.color.x, v.color.y, v.color.z});
    std::string surface =
        engine::Concat(material->color.x, ",", material->color.y, ",", material->color.z, ",",
                       static_cast<int>(material->pattern), ",", material->glossiness);
    // emplace reports false when the pair is already in the set. Both halves must match for that:
    // one mesh in two colours is two looks.
    EXPECT_TRUE(looks.emplace(shape, surface).second) << "looks like an earlier style";
  }
  EXPECT_EQ(looks.size(), static_cast<size_t>(MainConst::BrickTotalCount));
}

// The labels are checked in world space, after the turn, while the collider boxes are read from
// their own centre and size, which the turn does not alter. The turn carries local +x to world -z,
// so the riser faces the arriving runner.
TEST_F(ShippedAssets, TheTowerLayerIsAThreeUnitStepLabelledTowardsTheRunner) {
  engine::Scene scene;
  GameObject* layerObj = engine::Instantiate(scene, engine::Resources::LoadTemplate("Tower/Layer"));
  ASSERT_NE(layerObj, nullptr);
  // Turned as the build turns it for a course along +z: the runner arrives along +z.
  layerObj->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  EndLayer* layer = layerObj->GetComponent<EndLayer>();
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(layer->baffle);
  ASSERT_TRUE(layer->curLayer);
  ASSERT_TRUE(layer->lastLayer);
  EXPECT_GT(layer->curLayer->characterSize(), layer->lastLayer->characterSize());
  for (engine::TextLabel3D* label : {layer->curLayer.get(), layer->lastLayer.get()}) {
    glm::vec3 facing = label->transform().forward();
    EXPECT_NEAR(facing.z, 1.0f, 1e-4f) << "read by a runner looking along +z";
    // The step is 3 deep and centred, so its near face lies at z = -1.5; a label must sit beyond
    // that or the step would hide it.
    EXPECT_LT(label->transform().position().z, -1.5f) << "on the riser the runner meets";
  }

  std::vector<engine::BoxCollider*> colliders;
  layerObj->GetComponentsInChildren(colliders);
  ASSERT_EQ(colliders.size(), 2u);
  engine::BoxCollider* step = nullptr;
  engine::BoxCollider* tread = nullptr;
  // The conditional picks which pointer is assigned. With two colliders, if both or neither carry
  // the tag, one pointer stays null and an assertion below reports it.
  for (engine::BoxCollider* c : colliders) (c->gameObject().CompareTag("End") ? tread : step) = c;
  ASSERT_NE(step, nullptr) << "the step is plain solid";
  ASSERT_NE(tread, nullptr) << "the tread is the finish contact";
  EXPECT_FALSE(step->isTrigger());
  EXPECT_FALSE(tread->isTrigger());
  // Half the size either side of the centre: a centre at y = 1.5 with a height of 3 spans 0 to 3.
  glm::vec3 lo = step->center() - step->size() * 0.5f;
  glm::vec3 hi = step->center() + step->size() * 0.5f;
  EXPECT_EQ(hi.y, 3.0f) << "the runner stands 3 above the layer's origin";
  EXPECT_EQ(lo.y, 0.0f);
  EXPECT_EQ(hi.x - lo.x, 3.0f);
  EXPECT_EQ(hi.z - lo.z, 3.0f);
  // The sum of the two ends is twice the centre, so zero means centred.
  EXPECT_EQ(lo.x + hi.x, 0.0f) << "centred on the origin, as the build places it";
  EXPECT_EQ(lo.z + hi.z, 0.0f);

  // The tread lies under the step's top and stops short of the riser (local +x), further back
  // than a runner pressed against the riser is carried into the step by one frame's movement
  // at 20 frames a second (6 × 2 × 0.05): climbing there is no finish.
  glm::vec3 treadLo = tread->center() - tread->size() * 0.5f;
  glm::vec3 treadHi = tread->center() + tread->size() * 0.5f;
  EXPECT_FLOAT_EQ(treadHi.y, 3.0f);
  EXPECT_GE(treadLo.y, 2.5f);
  EXPECT_FLOAT_EQ(treadLo.x, lo.x);
  // With the step ending at x = 1.5, the tread may reach 0.9 at most, which leaves the 0.6 of one
  // frame's movement free.
  EXPECT_LE(treadHi.x, hi.x - 0.6f);
  EXPECT_FLOAT_EQ(treadHi.z - treadLo.z, 3.0f);
}

TEST_F(ShippedAssets, TheChestOpensItsLid) {
  engine::Scene scene;
  GameObject* chestObj = engine::Instantiate(scene, engine::Resources::LoadTemplate("Tower/Chest"));
  ASSERT_NE(chestObj, nullptr);
  Chest* chest = chestObj->GetComponent<Chest>();
  ASSERT_NE(chest, nullptr);
  ASSERT_TRUE(chest->animator);
  GameObject* lid = chestObj->FindChild("Lid");
  ASSERT_NE(lid, nullptr);
  // Taken before any step, as the reference for the closed pose.
  glm::vec3 closed = lid->transform().localEulerAngles();
  // Half a second of scene time without Open(), so an animation that starts by itself would show.
  for (int i = 0; i < 30; ++i) scene.Step(1.0f / 60.0f);
  EXPECT_EQ(lid->transform().localEulerAngles(), closed) << "stays shut until opened";
  chest->Open();
  // A full second, leaving the swing time to finish before the angle is read.
  for (int i = 0; i < 60; ++i) scene.Step(1.0f / 60.0f);
  EXPECT_TRUE(chest->animator->GetBool("Open"));
  // A turn of -75 degrees about x reads back as 285, in the range 0 to 360.
  EXPECT_NEAR(lid->transform().localEulerAngles().x, 360.0f - 75.0f, 0.01f) << "lid swung up";
}

// The shipped assets copied to a temporary folder, with stand-ins for the runner's templates
// where the runner's own are not there yet.
class ShippedMainScene : public ::testing::Test {
 protected:
  ShippedMainScene() {
    engine::Prefs::Use(nullptr);
    Global::ResetInstance();
    UIMgr::ResetInstance();
    std::filesystem::path root = std::filesystem::path(engine::Resources::root());
    std::filesystem::copy(BRICK_ASSETS_DIR, root,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // Drops anything cached earlier under the same paths, so that loads read the copied files.
    engine::Resources::ClearCache();
    for (const char* path : {"Player/Runner", "Pieces/RoadPiece", "Pieces/Brick"})
      if (!std::filesystem::exists(root / (std::string(path) + ".json")))
        assets.Write(std::string(path) + ".json", "{}");
  }
  // The singletons are reset in the body, before the member `assets` is destroyed.
  ~ShippedMainScene() override {
    UIMgr::ResetInstance();
    Global::ResetInstance();
    engine::Prefs::Use(nullptr);
  }
  engine::testing::TempAssets assets;
};

// The scene is never stepped here, so whatever is checked must already be in place when
// LoadMainScene returns.
TEST_F(ShippedMainScene, LoadsWithTheGameObjectsAndTheirContent) {
  engine::Scene scene;
  engine::ErrorReporter errors;
  ASSERT_TRUE(engine::LoadMainScene(scene, "main.scene", errors));
  GameMgr* mgr = scene.FindObjectOfType<GameMgr>();
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(mgr->blockMats.size(), static_cast<size_t>(MainConst::BrickTotalCount));
  EXPECT_EQ(mgr->blockMeshs.size(), static_cast<size_t>(MainConst::BrickTotalCount));
  EXPECT_EQ(mgr->skyboxMats.size(), 4u);
  // The list's size alone would not reveal an entry that failed to resolve.
  for (const auto& sky : mgr->skyboxMats) EXPECT_NE(sky, nullptr);
  EXPECT_NE(mgr->endLayer, nullptr);
  EXPECT_NE(mgr->chestPfb, nullptr);
  EXPECT_GE(mgr->levelCount, 1);
  GameObject* canvas = scene.Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_NE(canvas->GetComponent<engine::Canvas>(), nullptr);
  // The screen is looked up through the manager but its parent is compared with the scene's own
  // object, which ties the two together.
  EXPECT_EQ(UIMgr::Instance().FindUI("GameUI")->parent(), canvas) << "Main opened the HUD";
  GameObject* camera = scene.Find("Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->CompareTag("MainCamera"));
}

}  // namespace
}  // namespace brick
