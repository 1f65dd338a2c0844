// The level build through real builds of small fixture courses: template choice and scene look,
// course geometry and the finish tower, brick styles, labels, broken templates, start-up order
// and resuming a run.
#include "game/game_mgr.h"

#include "data/economy.h"
#include "data/main_const.h"
#include "data/player_saver.h"
#include "game/chest.h"
#include "game/end_layer.h"
#include "game/level_config.h"
#include "game/level_fixture.h"
#include "game/level_random.h"
#include "platform/anim/animator.h"
#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky_material.h"
#include "platform/render/text_label_3d.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"
#include "platform/sdk/local_analytics_sdk.h"
#include "platform/sdk/sdk_services.h"
#include "player/player.h"
#include "services/ui_mgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace brick {
namespace {

using engine::GameObject;
using engine::LogLevel;
using GameSaveData::PlayerSaver;
using testing::LevelFixture;

// Writes small course files into a LevelFixture, starts the world on them and checks the GameMgr
// that comes up: its template, look, geometry, runner and open screens. The saved level and brick
// style are set after the fixture is made and before Start, because the first build reads them.
// Later builds in a test come from CreateGame, after the start screen is popped. Draws repeats the
// random draws of the build, so a test can work out the expected template and look for a saved
// level. Objects destroyed by a build stay until the next scene step.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kEps = 1e-4f;

// Screen names on the stack, bottom first.
std::vector<std::string> OpenScreens() {
  std::vector<std::string> names;
  // A unit without a ui object is left out, so the list holds only screens that exist.
  for (const UIMgr::Unit& unit : UIMgr::Instance().units())
    if (unit.ui) names.push_back(unit.name);
  return names;
}

// The finish layers of the level in play, lowest first.
std::vector<EndLayer*> Layers(GameMgr& mgr) {
  std::vector<EndLayer*> layers;
  // Nothing is sorted here. Lowest first holds as long as the build adds the layers from the
  // bottom up, and the tests rely on it when they index this list by layer number less one.
  mgr.levelObj->GetComponentsInChildren(layers, true);
  return layers;
}

void ExpectNear(const glm::vec3& got, const glm::vec3& want) {
  EXPECT_NEAR(got.x, want.x, kEps);
  EXPECT_NEAR(got.y, want.y, kEps);
  EXPECT_NEAR(got.z, want.z, kEps);
}

// A template's number and scene look for a level, drawn the way the build draws them: one draw
// for a drawn template, then one for the look.
struct Expected {
  int number;
  int look;
};
Expected Draws(int level, int levelCount) {
  // The seed depends on the level alone, so a level gets the same draws at each build.
  LevelRandom random(LevelSeed(level));
  // Up to levelCount + 1 the templates go in order, with no draw: with 3 levels, saved levels 1 to
  // 4 use templates 0 to 3, and level 5 is the first one drawn.
  int number = level == 1 ? 0 : level - 1;
  if (level > levelCount + 1) {
    float p =
        (static_cast<float>(random.Next() % 1000) / 999.0f) * static_cast<float>(levelCount - 1);
    // The result lies in 1 to levelCount, so template 0 is not drawn. With 3 levels, a remainder
    // of 500 gives p = 1.001, rounded up to 2, and so template 3; 499 gives 0.999 and template 2.
    // Template 1 comes only from a remainder of 0.
    number = static_cast<int>(std::ceil(p)) + 1;
  }
  // This has to come after the template's draw, since both take from one sequence. A level whose
  // template is not drawn gets its look from the first number instead of the second. The range is
  // 0 to 19, and look 0 comes only from a remainder of 0.
  float q = (static_cast<float>(random.Next() % 1000) / 999.0f) * 19.0f;
  return {number, static_cast<int>(std::ceil(q))};
}

TEST(GameMgr, ChoosesTheTemplateAndSceneLookOfTheSavedLevel) {
  const int levelCount = 3;
  // With three levels, 1, 2 and 4 take their templates in order, 4 being the last that does, while
  // 5, 9 and 40 draw theirs.
  for (int level : {1, 2, 4, 5, 9, 40}) {
    SCOPED_TRACE(::testing::Message() << "level " << level);
    LevelFixture world;
    world.WriteCourses(levelCount);
    PlayerSaver::SetLevelId(level);
    ASSERT_NE(world.Start(levelCount), nullptr);
    GameMgr* mgr = GameMgr::Instance();
    ASSERT_NE(mgr, nullptr);
    Expected want = Draws(level, levelCount);
    EXPECT_EQ(mgr->levelTemplate(), want.number);
    EXPECT_EQ(mgr->levelObj->name(), "Course" + std::to_string(want.number));
    // Stops on a mismatch, because the checks below would then compare the scene with the wrong
    // row of the table.
    ASSERT_EQ(mgr->sceneLook(), want.look);

    const LevelSceneConfig& look = MainConst::LevelSceneConfigs[static_cast<size_t>(want.look)];
    EXPECT_NE(mgr->levelObj->FindChild(look.pfbName), nullptr) << "decoration under levelObj";
    const engine::RenderSettings& settings = world.scene().renderSettings();
    EXPECT_EQ(settings.skyMaterial(), mgr->skyboxMats[static_cast<size_t>(look.skyBoxMatIndex)]);
    EXPECT_EQ(settings.ambientGroundColor(), look.groundColor);
    EXPECT_TRUE(settings.fogEnabled());
    EXPECT_EQ(settings.fogColor(), look.fogColor);
    // The density is the same for each look tried here, unlike the colours, which come from the
    // look's row.
    EXPECT_FLOAT_EQ(settings.fogDensity(), 0.01f);
  }
}

TEST(GameMgr, LevelOneIsDressedAsXingqiu3) {
  LevelFixture world;
  world.WriteCourses(10);
  ASSERT_NE(world.Start(10), nullptr);
  EXPECT_EQ(GameMgr::Instance()->levelTemplate(), 0);
  // Level 1 draws no template, so its look is the first number from its seed and does not depend
  // on how many levels there are.
  EXPECT_EQ(GameMgr::Instance()->sceneLook(), 14);
  EXPECT_NE(GameMgr::Instance()->levelObj->FindChild("xingqiu3"), nullptr);
}

TEST(GameMgr, TheTestLevelTakesNoDrawForItsTemplate) {
  LevelFixture world;
  world.WriteCourses(2);
  // Course 7 lies outside the two numbered levels, so only testLevelPfb can lead to it.
  world.WriteCourse(7, {{0, 0, 0}, {5, 0, 0}}, 2);
  // With two levels, level 30 would normally draw its template, which makes a skipped draw visible
  // in the look.
  PlayerSaver::SetLevelId(30);
  ASSERT_NE(world.Start(2, LevelFixture::Order::MainFirst,
                        R"("testLevel": true, "testLevelPfb": "Level/7")"),
            nullptr);
  GameMgr* mgr = GameMgr::Instance();
  // -1 marks a level built from the test setting, which has no template number.
  EXPECT_EQ(mgr->levelTemplate(), -1);
  EXPECT_EQ(mgr->levelObj->name(), "Course7");
  // The look is the generator's first draw, as on a level whose template is not drawn.
  EXPECT_EQ(mgr->sceneLook(), Draws(30, 100).look);
}

TEST(GameMgr, BuildingTheSameLevelAgainGivesTheSameTemplateAndLook) {
  LevelFixture world;
  world.WriteCourses(4);
  // Level 23 is past the four numbered levels, so both the template and the look are drawn, and
  // both have to repeat.
  PlayerSaver::SetLevelId(23);
  ASSERT_NE(world.Start(4), nullptr);
  GameMgr* mgr = GameMgr::Instance();
  int number = mgr->levelTemplate();
  int look = mgr->sceneLook();
  // The Ref turns empty when its object is destroyed, so the old level can be followed past the
  // end of the frame without a dangling pointer.
  engine::Ref<GameObject> first = mgr->levelObj;

  UIMgr::Instance().Pop();  // the start screen, as the tap would
  mgr->CreateGame();
  EXPECT_EQ(mgr->levelTemplate(), number);
  EXPECT_EQ(mgr->sceneLook(), look);
  EXPECT_NE(mgr->levelObj.get(), first.get());
  EXPECT_TRUE(first->destroyPending()) << "the previous level goes at the end of the frame";
  world.scene().Step(kDt);
  EXPECT_FALSE(first);
  EXPECT_TRUE(mgr->levelObj);
}

TEST(GameMgr, KeepsOnlyTheTemplatesInPlayCached) {
  LevelFixture world;
  world.WriteCourses(4);
  PlayerSaver::SetLevelId(2);
  ASSERT_NE(world.Start(4), nullptr);
  GameMgr* mgr = GameMgr::Instance();
  const std::string level = "Level/" + std::to_string(mgr->levelTemplate());
  const std::string look =
      "Scene/" +
      std::string(MainConst::LevelSceneConfigs[static_cast<size_t>(mgr->sceneLook())].pfbName);
  // A cached template comes back as the same object and a template read again as a new one, so
  // comparing refs tells the two apart.
  engine::TemplateRef levelBuilt = engine::Resources::LoadTemplate(level);
  engine::TemplateRef lookBuilt = engine::Resources::LoadTemplate(look);
  ASSERT_NE(levelBuilt, nullptr);
  ASSERT_NE(lookBuilt, nullptr);

  // Built again after a loss: nothing is read again.
  UIMgr::Instance().Pop();
  mgr->CreateGame();
  EXPECT_EQ(engine::Resources::LoadTemplate(level), levelBuilt);
  EXPECT_EQ(engine::Resources::LoadTemplate(look), lookBuilt);

  // The next level has another template and look: the previous ones are let go, and read
  // again from their files when asked for.
  ASSERT_NE(Draws(3, 4).number, Draws(2, 4).number);
  // Levels 2 and 3 must differ in both template and look. A shared one would still be in play
  // after the second build, would rightly stay cached, and would fail the checks below.
  ASSERT_NE(Draws(3, 4).look, Draws(2, 4).look);
  PlayerSaver::SetLevelId(3);
  UIMgr::Instance().Pop();
  mgr->CreateGame();
  EXPECT_NE(engine::Resources::LoadTemplate(level), levelBuilt);
  EXPECT_NE(engine::Resources::LoadTemplate(look), lookBuilt);
}

TEST(GameMgr, TheFrameAfterABuildLoadsTheNextLevelsTemplateAndLookAhead) {
  LevelFixture world;
  world.WriteCourses(4);
  PlayerSaver::SetLevelId(2);
  ASSERT_NE(world.Start(4), nullptr);
  GameMgr* mgr = GameMgr::Instance();
  const Expected next = Draws(3, 4);
  // If the next level used the template or look already in play, its file would have been read by
  // the first build, and the test would show nothing about loading ahead.
  ASSERT_NE(next.number, mgr->levelTemplate());
  ASSERT_NE(next.look, mgr->sceneLook());
  const std::string lookName(MainConst::LevelSceneConfigs[static_cast<size_t>(next.look)].pfbName);
  world.scene().Step(kDt);  // the start screen's first frame
  // Spoiling the files now shows that the next build does not read them again.
  world.Write("Level/" + std::to_string(next.number) + ".json", "{");
  world.Write("Scene/" + lookName + ".json", "{");
  // Opened before the build so that it catches a failed read: a lone brace is not JSON, and
  // reading it would log errors and fall back to another template.
  engine::ScopedLogCapture log;
  PlayerSaver::SetLevelId(3);
  UIMgr::Instance().Pop();
  mgr->CreateGame();
  EXPECT_EQ(mgr->levelTemplate(), next.number);
  EXPECT_EQ(mgr->levelObj->name(), "Course" + std::to_string(next.number));
  EXPECT_NE(mgr->levelObj->FindChild(lookName), nullptr);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

TEST(GameMgr, ReportsTheMissionBeginOfEveryBuild) {
  std::shared_ptr<engine::LocalAnalyticsSdk> sdk =
      engine::LocalAnalyticsSdk::CreateInMemory(nullptr);
  // Put in place before the world starts, so that the very first build already reports to it.
  engine::SdkServices::UseAnalytics(sdk);
  {
    LevelFixture world;
    world.WriteCourses(4);
    PlayerSaver::SetLevelId(3);
    ASSERT_NE(world.Start(4), nullptr);
    UIMgr::Instance().Pop();
    GameMgr::Instance()->CreateGame();  // the same level again, after a lost run
  }
  // Started only after both builds, so the reports made before the start must have been kept.
  sdk->Start("app", "channel");
  std::vector<std::string> begun;
  for (const engine::AnalyticsRecord& record : sdk->Records())
    if (record.kind == "mission_begin") begun.push_back(record.name);
  // The name is the saved level, 3, not its template, which is 2. Two entries show that a retry of
  // the same level is reported again.
  EXPECT_EQ(begun, (std::vector<std::string>{"3", "3"}));
  // Takes the recorder out again, so that later tests do not report into it.
  engine::SdkServices::UseAnalytics(nullptr);
}

TEST(GameMgr, StraightCourseGeometryTowerAndRunner) {
  LevelFixture world;
  world.WriteCourse(0, {{0, 0, 0}, {0, 0, 10}}, 3);
  engine::ScopedLogCapture log;
  ASSERT_NE(world.Start(1), nullptr);
  GameMgr* mgr = GameMgr::Instance();

  ASSERT_EQ(mgr->pathAngles.size(), 2u);
  // The first point has no segment leading to it and gets 0. Each later entry is the heading of
  // the segment that ends at that point, with -90 for a run along +z.
  EXPECT_EQ(mgr->pathAngles[0], 0.0f);
  EXPECT_NEAR(mgr->pathAngles[1], -90.0f, kEps);
  EXPECT_FLOAT_EQ(mgr->totalDistance, 10.0f);
  EXPECT_EQ(mgr->runDistance, 0.0f);
  EXPECT_TRUE(log->Has(LogLevel::Info, "Path:(0.00, 0.00, 0.00)"));
  EXPECT_TRUE(log->Has(LogLevel::Info, "Path:(0.00, 0.00, 10.00)"));
  EXPECT_TRUE(log->Has(LogLevel::Info, "Angle:-90"));
  EXPECT_TRUE(log->Has(LogLevel::Info, "总长度:10"));

  std::vector<EndLayer*> layers = Layers(*mgr);
  ASSERT_EQ(layers.size(), 3u);
  ASSERT_EQ(mgr->endPositions.size(), 3u);
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(::testing::Message() << "layer " << j);
    EndLayer* layer = layers[static_cast<size_t>(j)];
    EXPECT_EQ(layer->gameObject().parent(), mgr->levelObj.get());
    // The tower starts 1.5 past the last course point, and each layer stands 3 higher and 3
    // further on: for j = 2 that is y = 6 and z = 10 + 1.5 + 6 = 17.5.
    ExpectNear(layer->transform().position(), {0.0f, 3.0f * j, 11.5f + 3.0f * j});
    // The layers turn by the heading with its sign reversed, so -90 on the path becomes a yaw of
    // 90.
    EXPECT_NEAR(layer->transform().eulerAngles().y, 90.0f, kEps);
    // Layers number themselves from 1, while endPositions and CalculateEndLayer count from 0.
    EXPECT_EQ(layer->layer, j + 1);
    EXPECT_EQ(layer->topLayer, 3);
    // An end position is the top of its layer, 3 above the layer's own origin, so the tops stand
    // at 3, 6 and 9.
    ExpectNear(mgr->endPositions[static_cast<size_t>(j)],
               {0.0f, 3.0f * j + 3.0f, 11.5f + 3.0f * j});
  }
  ASSERT_TRUE(mgr->chest);
  // The chest hangs under the last layer, so it moves and goes with the tower.
  EXPECT_EQ(mgr->chest->gameObject().parent(), &layers[2]->gameObject());
  EXPECT_EQ(mgr->chest->transform().localPosition(), glm::vec3(0.0f, 3.0f, 0.0f));

  ASSERT_TRUE(mgr->player);
  EXPECT_EQ(mgr->player->gameObject().parent(), mgr->levelObj.get());
  EXPECT_EQ(mgr->player->transform().position(), glm::vec3(0.0f));
  // The index names the point the runner is heading for, not the one it stands on, so a run begins
  // at 1.
  EXPECT_EQ(mgr->player->curPathIndex, 1);
  EXPECT_FALSE(mgr->isStart || mgr->isOver || mgr->isWin);

  // The finish operations read this tower.
  EXPECT_EQ(mgr->CalculateEndLayer({0.0f, 2.79f, 12.0f}), -1);
  // The tops stand at 3, 6 and 9. A height of 5.9 is 0.1 short of the second top and still counts
  // as index 1, while 2.79 above is 0.21 short of the first and gives -1: a small shortfall is
  // forgiven, a larger one is not.
  EXPECT_EQ(mgr->CalculateEndLayer({0.0f, 5.9f, 12.0f}), 1);
  // Far above the tower the answer stops at the last index.
  EXPECT_EQ(mgr->CalculateEndLayer({0.0f, 50.0f, 12.0f}), 2);
}

TEST(GameMgr, TurnsAndAVerticalDropAddNothingButTheirRun) {
  LevelFixture world;
  // 10 along +z, a drop of 5, then 6 along +x: the tower runs on along +x.
  world.WriteCourse(0, {{0, 0, 0}, {0, 0, 10}, {0, -5, 10}, {6, -5, 10}}, 2);
  ASSERT_NE(world.Start(1), nullptr);
  GameMgr* mgr = GameMgr::Instance();
  ASSERT_EQ(mgr->pathAngles.size(), 4u);
  EXPECT_NEAR(mgr->pathAngles[1], -90.0f, kEps);
  EXPECT_EQ(mgr->pathAngles[2], 0.0f) << "a drop straight down has no heading";
  // 180 and -180 are the same heading, and rounding may give either, so the sign is dropped.
  EXPECT_NEAR(std::fabs(mgr->pathAngles[3]), 180.0f, kEps);
  // 10 along z and 6 along x; the drop of 5 is not counted, or the total would be 21.
  EXPECT_FLOAT_EQ(mgr->totalDistance, 16.0f);
  std::vector<EndLayer*> layers = Layers(*mgr);
  ASSERT_EQ(layers.size(), 2u);
  // The tower follows the heading and height of the last segment: x = 6 + 1.5, y = -5, and z stays
  // at 10.
  ExpectNear(layers[0]->transform().position(), {7.5f, -5.0f, 10.0f});
  ExpectNear(layers[1]->transform().position(), {10.5f, -2.0f, 10.0f});
  EXPECT_NEAR(layers[1]->transform().eulerAngles().y, 180.0f, kEps);
  ExpectNear(mgr->endPositions[1], {10.5f, 1.0f, 10.0f});
}

TEST(GameMgr, RestylesANodeAndItsTaggedDescendantsOnly) {
  LevelFixture world;
  world.WriteCourses(0);
  ASSERT_NE(world.Start(0), nullptr);
  GameMgr* mgr = GameMgr::Instance();
  engine::Scene& scene = world.scene();

  // Each node starts in style 0, so a change to style 1 can be seen, and a node left alone can be
  // told apart.
  auto styled = [&](const char* name, const char* tag, GameObject* parent) {
    GameObject* o = scene.CreateObject(name, parent);
    o->SetTag(tag);
    o->AddComponent<engine::MeshFilter>()->mesh = mgr->blockMeshs[0];
    o->AddComponent<engine::MeshRenderer>()->SetMaterial(mgr->blockMats[0]);
    return o;
  };
  GameObject* root = styled("Root", "Block", nullptr);
  GameObject* plain = styled("Plain", "Road", root);
  // Deep hangs below an untagged node, so the search has to go on through nodes that do not match.
  GameObject* deep = styled("Deep", "Block", plain);
  GameObject* second = styled("Second", "Block", root);

  std::vector<GameObject*> found;
  mgr->FindAllBlock(root, found);
  EXPECT_EQ(found, (std::vector<GameObject*>{deep, second})) << "depth first, not the node";

  auto style = [&](GameObject* o) {
    // Mesh and material both have to match; a node with only one of them replaced does not count
    // as restyled.
    return o->GetComponent<engine::MeshFilter>()->mesh == mgr->blockMeshs[1] &&
           o->GetComponent<engine::MeshRenderer>()->material() == mgr->blockMats[1];
  };
  {
    engine::ScopedLogCapture log;
    // The two ids lie just outside the valid range, which runs from 0 to kBrickStyles - 1.
    mgr->ReplaceLevelBrick(root, -1);
    mgr->ReplaceLevelBrick(root, LevelFixture::kBrickStyles);
    EXPECT_EQ(log->Count(LogLevel::Error), 2u);
    EXPECT_FALSE(style(root) || style(deep) || style(second)) << "a bad id changes nothing";
  }
  mgr->ReplaceLevelBrick(root, 1);
  // The node handed in is restyled too, although FindAllBlock leaves it out of its list.
  EXPECT_TRUE(style(root));
  EXPECT_TRUE(style(deep));
  EXPECT_TRUE(style(second));
  EXPECT_FALSE(style(plain)) << "an untagged node keeps its look";
}

TEST(GameMgr, TheBuildGivesTheLevelsBricksTheStyleInUse) {
  LevelFixture world;
  world.WriteCourse(0, {{0, 0, 0}, {0, 0, 10}}, 1, {{0, 0.5f, 2}, {0, 0.5f, 4}});
  PlayerSaver::SetBricks({0, 1});
  PlayerSaver::SetCurBrick(1);
  ASSERT_NE(world.Start(0), nullptr);
  GameMgr* mgr = GameMgr::Instance();
  std::vector<GameObject*> bricks;
  mgr->FindAllBlock(mgr->levelObj.get(), bricks);
  // Exactly the two bricks of the course file. A wrong count stops the test, since the loop would
  // pass on an empty list.
  ASSERT_EQ(bricks.size(), 2u);
  for (GameObject* b : bricks) {
    EXPECT_EQ(b->GetComponent<engine::MeshFilter>()->mesh.get(), mgr->blockMeshs[1].get());
    EXPECT_EQ(b->GetComponent<engine::MeshRenderer>()->material().get(), mgr->blockMats[1].get());
  }
}

TEST(GameMgr, LayersLabelThemselvesWhenTheyStart) {
  LevelFixture world;
  world.WriteCourse(0, {{0, 0, 0}, {0, 0, 10}}, 5);
  PlayerSaver::SetBalanceLevel(1);  // F = 1
  ASSERT_NE(world.Start(0), nullptr);
  std::vector<EndLayer*> layers = Layers(*GameMgr::Instance());
  ASSERT_EQ(layers.size(), 5u);
  // The layers write their labels when they start, which happens in the first step; before it the
  // texts are not yet set.
  world.scene().Step(kDt);
  struct Case {
    int layer;
    const char* cur;
    const char* last;
  };
  // At F = 1 each layer adds 0.2. Layer 5 shows 5 x 0.2 = 1, written without decimals, and beside
  // it the value of the layer below, 0.8.
  const Case cases[] = {{1, "X0.2", "X0"}, {2, "X0.4", "X0.2"}, {5, "X1", "X0.8"}};
  for (const Case& c : cases) {
    EndLayer* layer = layers[static_cast<size_t>(c.layer - 1)];
    EXPECT_EQ(layer->curLayer->text(), c.cur) << "layer " << c.layer;
    EXPECT_EQ(layer->lastLayer->text(), c.last) << "layer " << c.layer;
  }
  // The baffle stays active on the lowest layer alone.
  for (EndLayer* layer : layers)
    EXPECT_EQ(layer->baffle->activeSelf(), layer->layer == 1) << "layer " << layer->layer;
}

TEST(GameMgr, BrokenTemplatesFallBackToTemplateZero) {
  struct Case {
    const char* name;
    const char* level1;  // the text of Level/1, or null for none
    const char* fault;
  };
  // Each case breaks one thing the build needs. In the second, the misspelt field is enough to
  // make the whole load fail, and in the fourth a LevelConfig on a child does not stand in for one
  // at the root.
  const Case cases[] = {
      {"missing", nullptr, "it is missing or does not load"},
      {"unreadable", R"({"components": [{"type": "LevelConfig", "endFlowr": 2}]})",
       "it is missing or does not load"},
      {"no LevelConfig", R"({"name": "Course1"})", "no LevelConfig at its root"},
      {"LevelConfig below the root",
       R"({"children": [{"components": [{"type": "LevelConfig", "paths": ["", ""]}]}]})",
       "no LevelConfig at its root"},
      {"one point",
       R"({"components": [{"type": "LevelConfig", "paths": ["P"]}], "children": [{"name": "P"}]})",
       "fewer than two course points (1)"},
      {"a missing point",
       R"({"components": [{"type": "LevelConfig", "paths": ["P", null]}],
           "children": [{"name": "P"}]})",
       "course point 1 is missing"},
      {"no layer",
       R"({"components": [{"type": "LevelConfig", "endFlower": 0, "paths": ["P", "Q"]}],
           "children": [{"name": "P"}, {"name": "Q", "position": [0, 0, 5]}]})",
       "endFlower is 0, below 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelFixture world;
    // Template 0 is whole and has two layers, so the fallback has somewhere to land and can be
    // recognised by its two end positions.
    world.WriteCourse(0, {{0, 0, 0}, {0, 0, 10}}, 2);
    if (c.level1) world.Write("Level/1.json", c.level1);
    // With one numbered level, level 2 is the last to take its template in order, so the build
    // asks for Level/1 without a draw.
    PlayerSaver::SetLevelId(2);
    engine::ScopedLogCapture log;
    ASSERT_NE(world.Start(1), nullptr);
    GameMgr* mgr = GameMgr::Instance();
    EXPECT_TRUE(log->Has(LogLevel::Error,
                         std::string("GameMgr: level template \"Level/1\" is broken: ") + c.fault));
    EXPECT_TRUE(log->Has(LogLevel::Error, "GameMgr: building Level/0 instead"));
    EXPECT_EQ(mgr->levelTemplate(), 0);
    EXPECT_EQ(mgr->levelObj->name(), "Course0");
    EXPECT_EQ(mgr->endPositions.size(), 2u);
    EXPECT_EQ(Draws(2, 1).look, mgr->sceneLook()) << "the look does not depend on the fallback";
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"GameUI", "StartUI"}));
    // The copy that failed is destroyed only when the frame ends, so the count below would be too
    // high without this step.
    world.scene().Step(kDt);
    std::vector<LevelConfig*> configs = world.scene().FindObjectsOfType<LevelConfig>();
    EXPECT_EQ(configs.size(), 1u) << "the broken copy is gone";
  }
}

TEST(GameMgr, ABrokenTemplateZeroFallsBackToTheFirstNumberedLevelThatBuilds) {
  LevelFixture world;
  // This file loads, but its LevelConfig has no course points, while Level/1 does not even parse.
  // The fallback has to get past both kinds of fault.
  world.Write("Level/0.json", R"({"components": [{"type": "LevelConfig"}]})");
  world.Write("Level/1.json", "{");
  world.WriteCourse(2, {{0, 0, 0}, {0, 0, 10}}, 3);
  engine::ScopedLogCapture log;
  ASSERT_NE(world.Start(2), nullptr);
  GameMgr* mgr = GameMgr::Instance();
  // The message is logged before each attempt, so it appears for Level/1 as well, although that
  // one fails in turn.
  EXPECT_TRUE(log->Has(LogLevel::Error, "GameMgr: building Level/1 instead"));
  EXPECT_TRUE(log->Has(LogLevel::Error, "GameMgr: building Level/2 instead"));
  EXPECT_EQ(mgr->levelTemplate(), 2);
  EXPECT_EQ(mgr->endPositions.size(), 3u);
  ASSERT_TRUE(mgr->player);
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"GameUI", "StartUI"}));
}

TEST(GameMgr, WhenNoTemplateBuildsNothingIsBuilt) {
  LevelFixture world;
  world.Write("Level/0.json", R"({"components": [{"type": "LevelConfig"}]})");
  engine::ScopedLogCapture log;
  ASSERT_NE(world.Start(0), nullptr);
  GameMgr* mgr = GameMgr::Instance();
  EXPECT_TRUE(log->Has(LogLevel::Error,
                       "GameMgr: level template \"Level/0\" is broken: fewer than two course "
                       "points (0)"));
  EXPECT_TRUE(log->Has(LogLevel::Error, "GameMgr: no level template builds; no level is built"));
  EXPECT_FALSE(mgr->levelObj);
  EXPECT_FALSE(mgr->player);
  // -2 means that no level was built, as opposed to -1 for the test level.
  EXPECT_EQ(mgr->levelTemplate(), -2);
  // The start screen stays closed, since there is no level to start; only the HUD is open.
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"GameUI"}));
  // Nothing in play: the operations on the level log and return.
  mgr->RevivePlayer();
  mgr->OpenChest();
  EXPECT_EQ(mgr->CalculateEndLayer({0, 5, 0}), -1);
  // A frame must also run through with no level and no runner in the scene.
  world.scene().Step(kDt);
}

TEST(GameMgr, TheHudOpensBeforeTheFirstStartScreenInEitherOrder) {
  // The two components may start in either order, and both orders have to end with the HUD at the
  // bottom of the stack and the start screen above it.
  for (LevelFixture::Order order :
       {LevelFixture::Order::MainFirst, LevelFixture::Order::GameMgrFirst}) {
    SCOPED_TRACE(order == LevelFixture::Order::MainFirst ? "Main first" : "GameMgr first");
    LevelFixture world;
    world.WriteCourse(0, {{0, 0, 0}, {0, 0, 10}}, 1, {{0, 0.5f, 2}});
    PlayerSaver::SetBricks({0, 1});
    PlayerSaver::SetCurBrick(1);
    ASSERT_NE(world.Start(0, order), nullptr);
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"GameUI", "StartUI"}));
    // Ownership was loaded before the build: the level's brick wears the saved style.
    GameMgr* mgr = GameMgr::Instance();
    std::vector<GameObject*> bricks;
    mgr->FindAllBlock(mgr->levelObj.get(), bricks);
    ASSERT_EQ(bricks.size(), 1u);
    EXPECT_EQ(bricks[0]->GetComponent<engine::MeshFilter>()->mesh.get(), mgr->blockMeshs[1].get());
    // Each screen sits on the canvas.
    GameObject* canvas = world.scene().Find("Canvas");
    EXPECT_EQ(UIMgr::Instance().FindUI("GameUI")->parent(), canvas);
    EXPECT_EQ(UIMgr::Instance().FindUI("StartUI")->parent(), canvas);
  }
}

TEST(GameMgr, ReviveOnSegmentTwoGivesFiftyBricksAtCoursePointOne) {
  LevelFixture world;
  world.WriteCourse(0, {{0, 0, 0}, {0, 0, 10}, {8, 2, 10}}, 2);
  PlayerSaver::SetBricks({0, 1});
  PlayerSaver::SetCurBrick(1);
  ASSERT_NE(world.Start(0), nullptr);
  GameMgr* mgr = GameMgr::Instance();
  Player* runner = Player::InPlay(*mgr);
  ASSERT_NE(runner, nullptr);
  mgr->StartGame();
  // Index 2 puts the runner on the way from point 1 to point 2, and the position below stands for
  // a fall from that segment.
  runner->curPathIndex = 2;
  runner->transform().SetPosition({4.0f, -30.0f, 10.0f});
  mgr->isOver = true;
  // Both end flags are set, although a run has one outcome, to show that a revive clears each of
  // them.
  mgr->isWin = true;
  int before = runner->blockCount;

  mgr->RevivePlayer();
  EXPECT_TRUE(mgr->isStart);
  EXPECT_FALSE(mgr->isOver);
  EXPECT_FALSE(mgr->isWin);
  // The runner goes back to the start of the segment it was lost on, point 1, and keeps 2 as the
  // index it heads for.
  EXPECT_EQ(runner->transform().position(), glm::vec3(0.0f, 0.0f, 10.0f));
  EXPECT_EQ(runner->curPathIndex, 2);
  EXPECT_EQ(runner->blockCount - before, 50);
  size_t restyled = 0;
  // The course file has no bricks of its own, so the tagged meshes in style 1 are those handed to
  // the runner, which must wear the style in use.
  for (engine::MeshFilter* filter : world.scene().FindObjectsOfType<engine::MeshFilter>())
    if (filter->gameObject().CompareTag("Block") && filter->mesh == mgr->blockMeshs[1]) ++restyled;
  EXPECT_EQ(restyled, 50u);
}

TEST(GameMgr, ARunnerLostPastTheLastCoursePointResumesThere) {
  LevelFixture world;
  world.WriteCourse(0, {{0, 0, 0}, {0, 0, 10}, {8, 2, 10}}, 2);
  ASSERT_NE(world.Start(0), nullptr);
  GameMgr* mgr = GameMgr::Instance();
  Player* runner = Player::InPlay(*mgr);
  ASSERT_NE(runner, nullptr);
  mgr->StartGame();
  // Arrived at the finish point itself on the way up the tower, then lost.
  runner->curPathIndex = 4;
  // x = 12 is beyond the last course point at x = 8, so the runner is already over the tower.
  runner->transform().SetPosition({12.0f, 1.0f, 10.0f});
  mgr->isOver = true;
  int before = runner->blockCount;

  mgr->RevivePlayer();
  EXPECT_FALSE(mgr->isOver) << "a refused resume leaves the game with no screen";
  // The course has points 0 to 2, so an index of 4 has no point before it to resume at. It is
  // brought back to 3, which makes point 2 the place to resume.
  EXPECT_EQ(runner->curPathIndex, 3);
  EXPECT_EQ(runner->transform().position(), glm::vec3(8.0f, 2.0f, 10.0f));
  // More bricks than the 50 given on segment 2, so the gift depends on how far the runner got.
  EXPECT_EQ(runner->blockCount - before, 80);
}

TEST(GameMgr, OpensTheChestAndForwardsTheEconomy) {
  LevelFixture world;
  world.WriteCourse(0, {{0, 0, 0}, {0, 0, 10}}, 4);
  PlayerSaver::SetBalanceLevel(11);
  ASSERT_NE(world.Start(0), nullptr);
  GameMgr* mgr = GameMgr::Instance();
  ASSERT_TRUE(mgr->chest);
  engine::Animator* animator = mgr->chest->animator.get();
  ASSERT_NE(animator, nullptr);
  EXPECT_FALSE(animator->GetBool("Open"));
  mgr->OpenChest();
  // The second call must leave the chest open: opening sets the flag and does not toggle it.
  mgr->OpenChest();
  EXPECT_TRUE(animator->GetBool("Open"));
  world.scene().Step(kDt);
  // The flag alone does not change the state; the animator has to run before it enters Opening.
  world.scene().Step(kDt);
  EXPECT_EQ(animator->currentStateName(), "Opening");

  // The fraction is not the level number itself: level 1 gives 1, while level 11 gives 10.9.
  EXPECT_FLOAT_EQ(mgr->BalanceLevelFraction(), 10.9f);
  mgr->runFlower = 2;
  // The expected value comes from the economy function itself, so this checks the arguments the
  // manager passes, not the formula: the fraction, the tower's 4 layers and the 2 in runFlower, in
  // that order.
  EXPECT_EQ(mgr->CalculateBalanceCoin(), CalculateBalanceCoin(10.9f, 4, 2));
  EXPECT_EQ(mgr->CalculateBalanceFraction(), CalculateBalanceFraction(10.9f, 4, 2));
  EXPECT_EQ(mgr->LevelUpTakeCoin(1), 120);
}

}  // namespace
}  // namespace brick
