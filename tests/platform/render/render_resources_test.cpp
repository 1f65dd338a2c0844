// Meshes, materials, sky materials and animator controllers by resource path, and the render
// components filled from templates.
#include "platform/anim/animator.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sky_material.h"
#include "platform/render/text_label_3d.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/test_components.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Writes asset files to a temporary folder and loads them by resource path, which is the file path
// without ".json". The first test goes from template file through LoadTemplate to Instantiate,
// then reads the mesh, material, label and animator off the new object; the paths in the component
// fields bring in the other files. The second loads damaged files directly and checks that the
// reported error leads back to the file and field.
TEST(RenderResources, TemplateFillsRenderersLabelsAndAnimators) {
  testing::TempAssets assets;
  assets.Write("Mesh/Box.json", R"({"parts": [{"shape": "box", "size": [1, 2, 3]}]})");
  assets.Write("Material/Red.json", R"({"color": [1, 0, 0]})");
  assets.Write("Anim/Blink.json", R"({
    "parameters": [{"name": "Open", "type": "bool", "default": false}],
    "states": [{"name": "Shut"}, {"name": "Open"}], "defaultState": "Shut",
    "transitions": [{"to": "Open", "conditions": [{"parameter": "Open", "mode": "true"}]}]})");
  assets.Write("Thing.json", R"({"components": [
    {"type": "MeshFilter", "mesh": "Mesh/Box"},
    {"type": "MeshRenderer", "material": "Material/Red", "castShadows": false},
    {"type": "TextLabel3D", "text": "X1.5", "characterSize": 0.5, "anchor": "LowerCenter",
     "alignment": "Left"},
    {"type": "Animator", "controller": "Anim/Blink"}]})");
  Scene scene;
  ErrorReporter errors;
  TemplateRef t = Resources::LoadTemplate("Thing", errors);
  ASSERT_TRUE(errors.ok()) << ::testing::PrintToString(errors.errors());
  GameObject* o = Instantiate(scene, t);

  auto mesh = o->GetComponent<MeshFilter>()->mesh;
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->name, "Mesh/Box");
  EXPECT_GT(mesh->triangleCount(), 0u);
  auto* renderer = o->GetComponent<MeshRenderer>();
  EXPECT_EQ(renderer->material()->name, "Material/Red");
  EXPECT_EQ(renderer->materialColor(), glm::vec4(1, 0, 0, 1));
  auto* label = o->GetComponent<TextLabel3D>();
  EXPECT_EQ(label->text(), "X1.5");
  EXPECT_EQ(label->anchor(), TextAnchor::LowerCenter);
  EXPECT_EQ(label->alignment(), LabelAlignment::Left);
  auto* animator = o->GetComponent<Animator>();
  ASSERT_NE(animator->controller(), nullptr);
  // "Open" names both a bool parameter and a state. Setting the parameter only meets the
  // transition's condition, so the scene is stepped before the check, to let the animator leave
  // its default state "Shut".
  animator->SetBool("Open", true);
  scene.Step(0.1f);
  EXPECT_TRUE(animator->IsInState("Open"));
  // Loaded once, shared by every user.
  EXPECT_EQ(Resources::LoadAsset<Mesh>("Mesh/Box"), mesh);
}

TEST(RenderResources, BadAssetFileNamesTheFileAndTheField) {
  testing::TempAssets assets;
  assets.Write("Mesh/Bad.json", R"({"parts": [{"shape": "box", "size": [1, 2]}]})");
  assets.Write("Sky/Bad.json", R"({"top": "blue"})");
  // One reporter per file, so errors()[0] is the first line about that file and not one left by
  // the other.
  ErrorReporter meshErrors, skyErrors;
  EXPECT_EQ(Resources::LoadAsset<Mesh>("Mesh/Bad", meshErrors), nullptr);
  EXPECT_EQ(Resources::LoadAsset<SkyMaterial>("Sky/Bad", skyErrors), nullptr);
  ASSERT_FALSE(meshErrors.ok());
  // Substring searches leave the wording free. What must stay is the file name with its extension
  // and, for the mesh, the path of the field.
  EXPECT_NE(meshErrors.errors()[0].find("Mesh/Bad.json"), std::string::npos);
  EXPECT_NE(meshErrors.errors()[0].find("parts[0].size"), std::string::npos);
  ASSERT_FALSE(skyErrors.ok());
  EXPECT_NE(skyErrors.errors()[0].find("Sky/Bad.json"), std::string::npos);
}

}  // namespace
}  // namespace engine
