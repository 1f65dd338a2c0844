/*
 * Checks that renderers sharing a material keep their own colours, and that a scene's render
 * settings list the live renderers and refuse bad values. A colour set on a renderer overrides its
 * material's until SetMaterial replaces both. Refused calls leave the old value and log one error
 * each, which the tests count through a log capture opened before the scene.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/log/log.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

std::shared_ptr<const Material> MakeMaterial(glm::vec4 color) {
  auto m = std::make_shared<Material>();
  m->color = color;
  return m;
}

TEST(MeshRenderer, ColourChangeStaysOnItsRendererAndSetMaterialStartsOver) {
  Scene scene;
  const glm::vec4 skin(0.2f, 0.4f, 0.6f, 1.0f), red(1, 0, 0, 1), gold(1, 0.8f, 0, 1);
  std::shared_ptr<const Material> shared = MakeMaterial(skin);
  auto* body = scene.CreateObject("body")->AddComponent<MeshRenderer>();
  auto* arm = scene.CreateObject("arm")->AddComponent<SkinnedMeshRenderer>();
  body->SetMaterial(shared);
  arm->SetMaterial(shared);

  // The hurt flash on one renderer.
  body->SetMaterialColor(red);
  EXPECT_EQ(body->materialColor(), red);
  EXPECT_EQ(arm->materialColor(), skin);
  EXPECT_EQ(shared->color, skin);
  // Recovery.
  body->SetMaterialColor(skin);
  EXPECT_EQ(body->materialColor(), skin);

  // Restyling replaces the material and drops the renderer's own colour.
  arm->SetMaterialColor(red);
  arm->SetMaterial(MakeMaterial(gold));
  EXPECT_EQ(arm->materialColor(), gold);
  // Colour changes never swapped body's material: it still holds the same pointer.
  EXPECT_EQ(body->material(), shared);
}

TEST(MeshRenderer, StartsWithTheDefaultMaterialAndRefusesNone) {
  ScopedLogCapture log;
  Scene scene;
  auto* r = scene.CreateObject("o")->AddComponent<MeshRenderer>();
  ASSERT_NE(r->material(), nullptr);
  EXPECT_EQ(r->material(), Material::Default());
  EXPECT_EQ(r->materialColor(), glm::vec4(1));
  r->SetMaterial(nullptr);
  EXPECT_EQ(r->material(), Material::Default());
  EXPECT_EQ(log->Count(LogLevel::Error), 1u);
}

TEST(RenderSettings, LiveListsFollowEnableAndActiveAndDestroy) {
  Scene scene;
  GameObject* parent = scene.CreateObject("parent");
  auto* a = scene.CreateObject("a", parent)->AddComponent<MeshRenderer>();
  auto* b = scene.CreateObject("b")->AddComponent<MeshRenderer>();
  auto* c = scene.CreateObject("c")->AddComponent<MeshRenderer>();
  // Copies the span into a vector, so each result is a snapshot that later enabling or destroying
  // can't change.
  auto live = [&] {
    auto span = scene.renderSettings().renderers();
    return std::vector<MeshRenderer*>(span.begin(), span.end());
  };
  auto has = [&](MeshRenderer* r) {
    auto v = live();
    return std::find(v.begin(), v.end(), r) != v.end();
  };
  EXPECT_EQ(live().size(), 3u);
  // Switching off the parent takes a out of the list although a itself was not touched.
  parent->SetActive(false);
  b->SetEnabled(false);
  EXPECT_EQ(live(), std::vector<MeshRenderer*>{c});
  parent->SetActive(true);
  b->SetEnabled(true);
  // Only membership is checked, since returning renderers may take a different place in the list.
  EXPECT_TRUE(has(a) && has(b) && has(c));
  scene.Destroy(parent);
  scene.Step(0.02f);
  EXPECT_EQ(live().size(), 2u);
  // a went with its parent, so the pointer is only compared here, never followed.
  EXPECT_FALSE(has(a));
}

TEST(RenderSettings, DressingKeepsTheFogModeAndRefusesBadValues) {
  ScopedLogCapture log;
  Scene scene;
  RenderSettings& rs = scene.renderSettings();
  EXPECT_EQ(rs.fogMode(), FogMode::ExponentialSquared);
  // Moved off the default, so that a reset by the setters below would show.
  rs.SetFogMode(FogMode::Exponential);
  auto sky = std::make_shared<SkyMaterial>();
  rs.SetSkyMaterial(sky);
  rs.SetAmbientGroundColor({0.1f, 0.2f, 0.3f, 1.0f});
  rs.SetFogEnabled(true);
  rs.SetFogColor({0.9f, 0.8f, 0.7f, 1.0f});
  rs.SetFogDensity(0.01f);
  EXPECT_EQ(rs.skyMaterial(), sky);
  EXPECT_EQ(rs.fogMode(), FogMode::Exponential);
  EXPECT_EQ(rs.fogDensity(), 0.01f);

  rs.SetFogDensity(-1.0f);
  // The end lies before the start, so the call is refused and fogEnd keeps its starting 300.
  rs.SetFogDistances(10.0f, 5.0f);
  rs.SetAmbientSkyColor({-1.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_EQ(rs.fogDensity(), 0.01f);
  EXPECT_EQ(rs.fogEnd(), 300.0f);
  EXPECT_EQ(rs.ambientSkyColor(), RenderSettings().ambientSkyColor());
  EXPECT_EQ(log->Count(LogLevel::Error), 3u);
}

}  // namespace
}  // namespace engine
