/*
 * Exercises the stack of open screens kept by the UIMgr singleton. Push loads a template from the
 * assets folder, parents the new object to a canvas in the bound scene and records it under the
 * template's name; Pop drops the top entry at once but leaves the object alive until the frame
 * ends. The stack does not own its screens, so they can vanish with their scene while the manager
 * lives on. The fixture therefore resets the singleton on both sides of a test and binds a scene
 * before any Push.
 */
#include "services/ui_mgr.h"

#include "platform/log/log.h"
#include "platform/resources/test_components.h"
#include "platform/scene/scene.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brick {
namespace {

using engine::GameObject;
using engine::LogLevel;

// Screen names on the stack, bottom first, gone ones left out.
std::vector<std::string> OpenNames() {
  std::vector<std::string> names;
  // An entry can outlast its object, in which case its ui tests false and its name is skipped.
  for (const UIMgr::Unit& unit : UIMgr::Instance().units())
    if (unit.ui) names.push_back(unit.name);
  return names;
}

// A screen root that counts the keys it is handed and answers the back key as told.
class KeyCounter : public engine::Component, public ScreenKeys {
 public:
  // Counts before answering, so a refused back key still shows that this screen was asked.
  bool OnBack() override {
    ++backs;
    return hasWayBack;
  }
  bool hasWayBack = true;
  int backs = 0;
};

// Two screen templates in a temporary assets folder and a scene with a canvas.
class UIMgrTest : public ::testing::Test {
 protected:
  UIMgrTest() {
    UIMgr::ResetInstance();
    assets.Write("UI/GameUI.json", R"({"position": [0, 0, 0]})");
    // The object's own name, "Start", differs on purpose from the template name "StartUI": Push,
    // FindUI and HasUI go by the template name.
    assets.Write("UI/StartUI.json", R"({"name": "Start", "position": [10, 20, 0]})");
    canvas = scene->CreateObject("Canvas");
    // Off the origin, so that a screen's local and world positions differ and a mix-up of the two
    // would show.
    canvas->transform().SetPosition({100.0f, 0.0f, 0.0f});
    UIMgr::Instance().BindScene(*canvas);
  }
  // Runs before the members are destroyed, so the manager lets go of its screens while the scene
  // still exists.
  ~UIMgrTest() override { UIMgr::ResetInstance(); }

  UIMgr& ui() { return UIMgr::Instance(); }

  engine::testing::TempAssets assets;
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
  GameObject* canvas = nullptr;
};

TEST_F(UIMgrTest, PushPlacesTheScreenOnTheCanvasKeepingItsLocalLayout) {
  GameObject* hud = ui().Push("GameUI");
  GameObject* start = ui().Push("StartUI");
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->parent(), canvas);
  EXPECT_EQ(start->name(), "Start");
  EXPECT_EQ(start->transform().localPosition(), glm::vec3(10.0f, 20.0f, 0.0f));
  // The canvas's 100 plus the template's 10 in x. Keeping the world position instead would have
  // left 10 here and -90 locally.
  EXPECT_EQ(start->transform().position(), glm::vec3(110.0f, 20.0f, 0.0f));
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{"GameUI", "StartUI"}));
  EXPECT_EQ(ui().FindUI("StartUI"), start);
  EXPECT_TRUE(ui().HasUI("GameUI"));
  EXPECT_FALSE(ui().HasUI("gameui")) << "names compare exactly";
}

TEST_F(UIMgrTest, PushRefusesASecondCopyOfAnOpenScreen) {
  GameObject* first = ui().Push("StartUI");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ui().Push("StartUI"), nullptr);
  // Naming the canvas explicitly does not get round the refusal.
  EXPECT_EQ(ui().Push("StartUI", canvas), nullptr);
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{"StartUI"}));
  // A refused Push must not leave an unlisted copy under the canvas either.
  EXPECT_EQ(canvas->childCount(), 1u);
  EXPECT_EQ(ui().FindUI("StartUI"), first);
}

TEST_F(UIMgrTest, PopClosesTheTopScreenAtTheEndOfTheFrame) {
  ui().Push("GameUI");
  GameObject* start = ui().Push("StartUI");
  // A Ref turns false once its object is destroyed, which a raw pointer could not tell.
  engine::Ref<GameObject> startRef(start);
  ASSERT_TRUE(ui().Pop());
  // A handler that popped its own screen still runs against it until the frame ends.
  EXPECT_TRUE(startRef);
  EXPECT_TRUE(start->destroyPending());
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{"GameUI"}));
  EXPECT_EQ(ui().FindUI("StartUI"), nullptr);
  scene->Step(0.016f);
  EXPECT_FALSE(startRef);

  // The screen can open again once closed, and a further Pop closes the HUD.
  EXPECT_NE(ui().Push("StartUI"), nullptr);
  EXPECT_TRUE(ui().Pop());
  EXPECT_TRUE(ui().Pop());
  EXPECT_FALSE(ui().HasUI("GameUI"));
  EXPECT_FALSE(ui().Pop()) << "an empty stack";
}

TEST_F(UIMgrTest, FindUIBeforeTheHudIsOpenIsNone) {
  EXPECT_EQ(ui().FindUI("GameUI"), nullptr);
  EXPECT_FALSE(ui().HasUI("GameUI"));
  ui().Push("StartUI");
  EXPECT_EQ(ui().FindUI("GameUI"), nullptr);
}

TEST_F(UIMgrTest, FailedPushesAreLoggedAndLeaveTheStackUnchanged) {
  ui().Push("GameUI");
  // Capturing starts after the successful Push, so the log holds only what the failures write.
  engine::ScopedLogCapture log;
  EXPECT_EQ(ui().Push("StoreUI"), nullptr);
  EXPECT_TRUE(log->Contains("no screen template at \"UI/StoreUI\""));
  EXPECT_EQ(ui().Push("StartUI", nullptr), nullptr);
  EXPECT_TRUE(log->Contains("no canvas"));
  // The canvas is looked up by name among active objects, so switching it off hides it from Push.
  canvas->SetActive(false);
  EXPECT_EQ(ui().Push("StartUI"), nullptr);
  EXPECT_TRUE(log->Contains("no active object named \"Canvas\""));
  canvas->SetActive(true);

  // The bound scene lapses with the object it was bound through.
  GameObject* anchor = scene->CreateObject("Anchor");
  ui().BindScene(*anchor);
  scene->Destroy(anchor);
  // Destroy takes effect at the end of a frame, so the binding lapses only after this step.
  scene->Step(0.016f);
  EXPECT_EQ(ui().Push("StartUI"), nullptr);
  EXPECT_TRUE(log->Contains("no scene to open the screen in"));

  size_t refusals = 0;
  for (const auto& line : log->lines())
    if (line.level == LogLevel::Error && line.message.starts_with("UIMgr.Push")) ++refusals;
  // One error for each failure above: no template, null canvas, inactive canvas, lapsed scene.
  EXPECT_EQ(refusals, 4u);
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{"GameUI"}));
  EXPECT_EQ(canvas->childCount(), 1u);
}

TEST_F(UIMgrTest, ScreensOfADestroyedSceneReadAsGone) {
  ui().Push("GameUI");
  ui().Push("StartUI");
  scene.reset();
  EXPECT_FALSE(ui().HasUI("GameUI"));
  EXPECT_EQ(ui().FindUI("StartUI"), nullptr);
  EXPECT_FALSE(ui().Pop()) << "nothing is left to close";
  EXPECT_TRUE(ui().units().empty());

  scene = std::make_unique<engine::Scene>();
  canvas = scene->CreateObject("Canvas");
  // The earlier binding died with the old scene's canvas, so the new scene must be bound before
  // Push works again.
  ui().BindScene(*canvas);
  EXPECT_NE(ui().Push("GameUI"), nullptr);
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{"GameUI"}));
}

TEST_F(UIMgrTest, PointerOverUIAsksTheCanvasRaycast) {
  EXPECT_FALSE(ui().IsMousePositionOverUI()) << "a canvas object without a canvas";
  canvas->AddComponent<engine::Canvas>();
  GameObject* panel = scene->CreateObject("Panel", canvas);
  panel->AddComponent<engine::RectTransform>()->SetSizeDelta({200.0f, 200.0f});
  panel->AddComponent<engine::Image>();
  struct Case {
    glm::vec2 at;
    bool over;
  };
  // The second point lies 95 from the first on both axes, just within the panel's half size of
  // 100. The third is far outside.
  const Case cases[] = {
      {{540.0f, 960.0f}, true}, {{635.0f, 1055.0f}, true}, {{10.0f, 10.0f}, false}};
  for (const Case& c : cases) {
    scene->input().SetPointer(false, c.at);
    scene->Step(0.016f);
    EXPECT_EQ(ui().IsMousePositionOverUI(), c.over) << c.at.x << ", " << c.at.y;
  }
}

TEST_F(UIMgrTest, TheKeysGoToTheTopScreenOnly) {
  EXPECT_FALSE(ui().Back()) << "no screen open";
  EXPECT_FALSE(ui().Menu());
  KeyCounter* below = ui().Push("GameUI")->AddComponent<KeyCounter>();
  GameObject* start = ui().Push("StartUI");
  EXPECT_FALSE(ui().Back()) << "a top screen that takes no keys";
  EXPECT_EQ(below->backs, 0) << "the screen below is not asked";

  KeyCounter* top = start->AddComponent<KeyCounter>();
  EXPECT_TRUE(ui().Back());
  top->hasWayBack = false;
  EXPECT_FALSE(ui().Back());
  // KeyCounter overrides only OnBack, so this is the default answer to the menu key.
  EXPECT_FALSE(ui().Menu()) << "a screen that ignores the menu key";
  // Both Back calls reached the top screen, including the one it answered with false; that refusal
  // was not passed down to the screen below.
  EXPECT_EQ(top->backs, 2);
  EXPECT_EQ(below->backs, 0);
}

}  // namespace
}  // namespace brick
