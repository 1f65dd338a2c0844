/*
 * Turns the saved level number into a playable level and keeps the state of the run on it. Awake
 * publishes the manager in the engine context, runs the start-up step and calls CreateGame, which
 * clears the old level, places a template, measures the course, raises the tower and then adds the
 * runner, the start screen and the scene look. The order matters: the tower needs the last course
 * angle, and the template and look are drawn in turn from one random source seeded by the level.
 * LoadAhead repeats those two draws for the next level, one Update after a build, to fill the
 * template cache.
 */
#include "game/game_mgr.h"

#include "data/economy.h"
#include "data/global.h"
#include "data/main_const.h"
#include "data/player_saver.h"
#include "game/camera_ctrl.h"
#include "game/chest.h"
#include "game/end_layer.h"
#include "game/hud.h"
#include "game/level_config.h"
#include "game/level_math.h"
#include "game/level_random.h"
#include "game/main.h"
#include "game/runner.h"
#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky_material.h"
#include "platform/resources/field_set.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/scene/euler.h"
#include "platform/scene/scene.h"
#include "platform/scene/vector_math.h"
#include "services/analytics_mgr.h"
#include "services/ui_mgr.h"

#include <algorithm>
#include <cmath>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;

engine::Ref<GameMgr>& InstanceSlot() {
  // One per game: the slot lives in the bound engine context.
  return engine::CurrentContext().Slot<engine::Ref<GameMgr>>();
}

// Finish-tower layers are 3 units apart along the last segment and 3 units higher each.
constexpr float kLayerStep = 3.0f;
// Bricks a resumed runner gets: 30 per course point reached, less 10.
constexpr int kReviveBricksPerPoint = 30;
constexpr int kReviveBricksLess = 10;

// Why a placed level copy cannot be played, or empty when it can.
std::string LevelFault(const LevelConfig* config) {
  // The null test comes first because the later checks read through config.
  if (!config) return "no LevelConfig at its root";
  // ComputeCourse reads the first point and RaiseTower the last two, so a course needs at least
  // one segment.
  if (config->paths.size() < 2)
    return engine::Concat("fewer than two course points (", config->paths.size(), ")");
  for (size_t i = 0; i < config->paths.size(); ++i)
    if (!config->paths[i]) return engine::Concat("course point ", i, " is missing");
  // At least one layer is needed, since the chest hangs on the top one.
  if (config->endFlower < 1) return engine::Concat("endFlower is ", config->endFlower, ", below 1");
  return {};
}

std::string NumberedLevelPath(int number) {
  return "Level/" + std::to_string(number);
}

// The row is used as an index without a check, so it has to be a valid row; ReleaseReplaced
// filters out negative rows before it calls this.
std::string SceneLookPath(int row) {
  return "Scene/" + std::string(MainConst::LevelSceneConfigs[static_cast<size_t>(row)].pfbName);
}

// Level and scene templates are large, and a level is built from one of each: the cache keeps
// only those in play and those loaded ahead for the next level, so that the same level built
// again after a loss, or the next after a win, is not read again and a run of many levels holds
// no more than two of each. `previous` and `current` are template numbers or
// scene rows, negative for none.
void ReleaseReplaced(int previous, int current, std::string (*pathOf)(int)) {
  // Going from 3 to 5 unloads 3, from 3 to 3 keeps it, and from -1 or -2 does nothing, because
  // those markers have no path.
  if (previous >= 0 && previous != current) engine::Resources::UnloadTemplate(pathOf(previous));
}

}  // namespace

GameMgr* GameMgr::Instance() {
  return InstanceSlot().get();
}

void GameMgr::Awake() {
  engine::Ref<GameMgr>& instance = InstanceSlot();
  if (GameMgr* other = instance.get(); other && other != this)
    engine::log::Error("GameMgr: a second game manager on ", gameObject().name(),
                       " replaces the one on ", other->gameObject().name());
  // The slot is filled before the start-up step and the build, so Instance() already answers while
  // they run.
  instance.reset(this);
  Main::RunStartUp(scene());
  // The screens are bound to the scene before CreateGame, which pushes StartUI.
  UIMgr::Instance().BindScene(gameObject());
  CreateGame();
}

void GameMgr::Update() {
  _startSeen = isStart;
  if (!_loadAheadDue) return;
  // Cleared before the call, so one build leads to one load-ahead.
  _loadAheadDue = false;
  LoadAhead();
}

void GameMgr::OnDestroy() {
  engine::Ref<GameMgr>& instance = InstanceSlot();
  // A manager that has been replaced by a newer one must not empty the slot the newer one now
  // holds.
  if (instance.get() == this) instance.reset();
}

void GameMgr::CreateGame() {
  // The runner, tower, chest and decoration are children of this object and go with it; the
  // references to them are then cleared below.
  if (engine::GameObject* old = levelObj.get()) scene().Destroy(old);
  levelObj.reset();
  levelConfig.reset();
  player.reset();
  chest.reset();
  pathAngles.clear();
  endPositions.clear();
  // Kept aside before the reset, so that the old template can be compared with the new one once
  // that is placed.
  const int previousTemplate = _levelTemplate;
  const int previousLook = _sceneLook;
  _levelTemplate = kNoLevel;
  _sceneLook = -1;
  isStart = false;
  _startSeen = false;
  isOver = false;
  isWin = false;
  totalDistance = 0.0f;
  runDistance = 0.0f;

  int level = PlayerSaver::GetLevelId();
  // The seed comes from the level number, so a retry after a loss draws the same template and
  // look.
  LevelRandom random(LevelSeed(level));
  TemplateChoice choice = ChooseTemplate(level, levelCount, testLevel, random);
  bool placed = PlaceLevel(choice.useTestLevel, choice.number);
  // Released after placing, not before: when the same template is used again it stays cached and
  // is not read twice.
  ReleaseReplaced(previousTemplate, _levelTemplate, NumberedLevelPath);
  if (!placed) return;
  // Must run before RaiseTower, which turns its layers by the last entry of pathAngles.
  ComputeCourse();
  RaiseTower();
  // Runs once the tower stands, so bricks in its layers are styled too, and before the runner and
  // decoration are added, which it therefore leaves alone.
  ReplaceLevelBrick(levelObj.get(), Global::Instance().curBrick);
  CreatePlayer();
  if (CameraCtrl* camera = CameraCtrl::Main(scene())) camera->SetGameMgr(this);
  UIMgr::Instance().Push("StartUI");
  RefreshHud();
  // The look is drawn after the template from the same random source. LoadAhead keeps this order;
  // changing it in one place would make it load the wrong look.
  DressScene(ChooseSceneLook(random));
  ReleaseReplaced(previousLook, _sceneLook, SceneLookPath);
  AnalyticsMgr::OnMissionBegin(level);
  _loadAheadDue = true;
}

void GameMgr::LoadAhead() {
  int next = PlayerSaver::GetLevelId() + 1;
  LevelRandom random(LevelSeed(next));
  TemplateChoice choice = ChooseTemplate(next, levelCount, testLevel, random);
  // The test level is held by testLevelPfb and has no numbered path, so -1 means there is nothing
  // to load.
  int nextTemplate = choice.useTestLevel ? -1 : choice.number;
  int nextLook = ChooseSceneLook(random);
  // A template loaded ahead earlier is dropped only if neither the next level nor the one in play
  // uses it. With 5 loaded ahead, 5 in play and 7 next, 5 stays, and CreateGame releases it when 7
  // is built; with 0 in play instead, 5 is unloaded here.
  if (_aheadTemplate != nextTemplate && _aheadTemplate != _levelTemplate)
    ReleaseReplaced(_aheadTemplate, nextTemplate, NumberedLevelPath);
  if (_aheadLook != nextLook && _aheadLook != _sceneLook)
    ReleaseReplaced(_aheadLook, nextLook, SceneLookPath);
  _aheadTemplate = nextTemplate;
  _aheadLook = nextLook;
  // The result is ignored, as the call serves to fill the cache.
  if (nextTemplate >= 0) engine::Resources::LoadTemplate(NumberedLevelPath(nextTemplate));
  engine::Resources::LoadTemplate(SceneLookPath(nextLook));
}

bool GameMgr::PlaceLevel(bool useTestLevel, int number) {
  std::string path = NumberedLevelPath(number);
  bool placed = useTestLevel ? PlaceTemplate(testLevelPfb,
                                             testLevelPfb ? testLevelPfb->path() : "testLevelPfb")
                             : PlaceTemplate(engine::Resources::LoadTemplate(path), path);
  if (placed) {
    _levelTemplate = useTestLevel ? -1 : number;
    return true;
  }
  // Template 0 is the known-good level; should it be broken too, any numbered level that
  // builds keeps the game playable.
  for (int fallback = 0; fallback <= levelCount; ++fallback) {
    // The number that has just failed is not tried again. After a failed test level no number has
    // been tried yet, so none is skipped.
    if (!useTestLevel && fallback == number) continue;
    std::string fallbackPath = NumberedLevelPath(fallback);
    engine::log::Error("GameMgr: building ", fallbackPath, " instead");
    if (PlaceTemplate(engine::Resources::LoadTemplate(fallbackPath), fallbackPath)) {
      // Records what was really placed, not what was chosen, so that the next build releases the
      // right template.
      _levelTemplate = fallback;
      return true;
    }
  }
  engine::log::Error("GameMgr: no level template builds; no level is built");
  return false;
}

bool GameMgr::PlaceTemplate(const std::shared_ptr<const engine::Template>& source,
                            const std::string& name) {
  if (!source) {
    engine::log::Error("GameMgr: level template \"", name,
                       "\" is broken: it is missing or does not load");
    return false;
  }
  // The course points are node references, which only a placed copy resolves: check the copy.
  engine::GameObject* root = engine::Instantiate(scene(), *source);
  LevelConfig* config = root->GetComponent<LevelConfig>();
  if (std::string fault = LevelFault(config); !fault.empty()) {
    engine::log::Error("GameMgr: level template \"", name, "\" is broken: ", fault);
    // The faulty copy is already in the scene and has to be removed before a fallback is placed.
    scene().Destroy(root);
    return false;
  }
  // The members are written only after the checks pass, so a failed attempt leaves them empty.
  levelObj.reset(root);
  levelConfig.reset(config);
  return true;
}

void GameMgr::ComputeCourse() {
  const std::vector<engine::Ref<engine::GameObject>>& paths = levelConfig->paths;
  // No segment ends at point 0, so its angle stays 0.
  pathAngles.assign(paths.size(), 0.0f);
  glm::vec3 previous = paths[0]->transform().position();
  engine::log::Info("Path:", previous);
  for (size_t i = 1; i < paths.size(); ++i) {
    glm::vec3 point = paths[i]->transform().position();
    engine::log::Info("Path:", point);
    // Points from the new course point back to the previous one, against the running direction. A
    // segment from (0,0,0) to (0,0,10) gives (0,0,-1) and so an angle of -90 degrees.
    glm::vec3 back = engine::SafeNormalize(previous - point);
    float angle = std::atan2(back.z, back.x) * engine::kRadToDeg;
    pathAngles[i] = angle;
    engine::log::Info("Angle:", angle);
    // Adds to the running sum, which CreateGame has set to zero; height differences do not count.
    totalDistance += engine::HorizontalDistance(previous, point);
    previous = point;
  }
  engine::log::Info("总长度:", totalDistance);
}

void GameMgr::RaiseTower() {
  // The build goes on without a tower: endPositions stays empty and chest stays null.
  if (!endLayer) {
    engine::log::Error("GameMgr: no finish layer template (endLayer); the level has no tower");
    return;
  }
  const std::vector<engine::Ref<engine::GameObject>>& paths = levelConfig->paths;
  glm::vec3 last = paths[paths.size() - 1]->transform().position();
  glm::vec3 before = paths[paths.size() - 2]->transform().position();
  // Forward direction in radians, unlike pathAngles, which holds degrees and looks backward.
  float heading = std::atan2(last.z - before.z, last.x - before.x);
  float stepX = kLayerStep * std::cos(heading);
  float stepZ = kLayerStep * std::sin(heading);
  glm::vec3 turn(0.0f, -pathAngles.back(), 0.0f);
  int layers = levelConfig->endFlower;
  endPositions.reserve(static_cast<size_t>(layers));
  for (int j = 0; j < layers; ++j) {
    engine::GameObject* layerObj = engine::Instantiate(scene(), *endLayer, levelObj.get());
    // The half step puts a layer's centre in the middle of its 3 units: layer 0 lies 1.5 units
    // past the last point at its height, layer 1 lies 4.5 units past it and 3 units higher.
    float along = static_cast<float>(j) + 0.5f;
    glm::vec3 position(last.x + stepX * along, last.y + kLayerStep * static_cast<float>(j),
                       last.z + stepZ * along);
    layerObj->transform().SetPosition(position);
    layerObj->transform().SetEulerAngles(turn);
    if (EndLayer* layer = layerObj->GetComponent<EndLayer>()) {
      // Layer numbers start at 1, while endPositions is indexed from 0: index 2 belongs to layer
      // 3.
      layer->layer = j + 1;
      layer->topLayer = layers;
    } else {
      engine::log::Error("GameMgr: the finish layer template has no EndLayer at its root");
    }
    // One step above the layer's own position, which is the height at which the next layer is
    // placed.
    endPositions.push_back(position + glm::vec3(0.0f, kLayerStep, 0.0f));
    if (j == layers - 1) {
      // The chest is a child of the top layer, and so is destroyed with the level.
      engine::GameObject* chestObj = engine::Instantiate(scene(), chestPfb, layerObj);
      if (chestObj) chest.reset(chestObj->GetComponent<Chest>());
      if (chestObj && !chest) engine::log::Error("GameMgr: the chest template has no Chest");
    }
  }
}

void GameMgr::CreatePlayer() {
  if (!levelObj || !levelConfig) {
    engine::log::Error("GameMgr.CreatePlayer: no level in play");
    return;
  }
  engine::GameObject* runner = engine::Instantiate(scene(), playerPfb, levelObj.get());
  if (!runner) return;
  Runner* p = runner->GetComponent<Runner>();
  if (!p) {
    engine::log::Error("GameMgr: the runner template has no Player at its root");
    return;
  }
  // Set only once the Runner is found; otherwise player stays null and RevivePlayer refuses.
  player.reset(p);
  runner->transform().SetPosition(levelConfig->paths[0]->transform().position());
  // This is the index of the point the runner is heading for, so the one it started the segment
  // from is at index minus 1.
  p->curPathIndex = 1;
}

void GameMgr::RevivePlayer() {
  Runner* p = player.get();
  if (!p || !levelConfig) {
    engine::log::Error("GameMgr.RevivePlayer: no runner in play");
    return;
  }
  const std::vector<engine::Ref<engine::GameObject>>& paths = levelConfig->paths;
  // A runner lost past the last course point (on its way up the tower) resumes at the last
  // one: the result screen has closed already, so a refusal would leave the game with no screen.
  const int last = static_cast<int>(paths.size());
  // The upper bound is the number of points, not the last index, because the code below reads
  // index - 1. With 5 points, 7 becomes 5 and the runner is put at paths[4]; 0 becomes 1 and it is
  // put at paths[0].
  int index = std::clamp(p->curPathIndex, 1, last);
  if (index != p->curPathIndex)
    engine::log::Warning("GameMgr.RevivePlayer: the runner headed for course point ",
                         p->curPathIndex, "; it resumes on the segment to point ", index);
  p->curPathIndex = index;
  // isStart is left as it is, so a run that had started continues without another start tap.
  isOver = false;
  isWin = false;
  p->transform().SetPosition(paths[static_cast<size_t>(index - 1)]->transform().position());
  p->ShowRunning();
  // Heading for point 1 gives 20 bricks, for point 3 it gives 80; the clamp to at least 1 keeps
  // this above zero.
  int bricks = index * kReviveBricksPerPoint - kReviveBricksLess;
  int brickId = Global::Instance().curBrick;
  for (int i = 0; i < bricks; ++i) {
    engine::GameObject* brick = engine::Instantiate(scene(), brickPfb);
    // The next pass would use the same template, so the loop ends and the runner keeps the bricks
    // added so far.
    if (!brick) return;
    p->AddBlock(brick);
    ReplaceLevelBrick(brick, brickId);
  }
}

void GameMgr::ReplaceLevelBrick(engine::GameObject* node, int brickId) {
  if (!node) return;
  // A style is a mesh and a material at the same index, so the shorter list sets the limit: 5
  // meshes and 4 materials make styles 0 to 3.
  size_t styles = std::min(blockMeshs.size(), blockMats.size());
  // The negative test must come before the cast, which would turn -1 into a huge number.
  if (brickId < 0 || static_cast<size_t>(brickId) >= styles) {
    engine::log::Error("GameMgr.ReplaceLevelBrick: brick style ", brickId, " is not one of the ",
                       styles, " styles");
    return;
  }
  const std::shared_ptr<const engine::Mesh>& mesh = blockMeshs[static_cast<size_t>(brickId)];
  const std::shared_ptr<const engine::Material>& material = blockMats[static_cast<size_t>(brickId)];
  if (!mesh || !material) {
    engine::log::Error("GameMgr.ReplaceLevelBrick: brick style ", brickId,
                       " has no mesh or no material");
    return;
  }
  std::vector<engine::GameObject*> blocks;
  // FindAllBlock looks only at descendants, so the node itself is tested here; a single brick
  // passed by RevivePlayer depends on that.
  if (node->CompareTag("Block")) blocks.push_back(node);
  FindAllBlock(node, blocks);
  for (engine::GameObject* block : blocks) {
    if (auto* filter = block->GetComponent<engine::MeshFilter>()) filter->mesh = mesh;
    if (auto* renderer = block->GetComponent<engine::MeshRenderer>())
      renderer->SetMaterial(material);
  }
}

void GameMgr::FindAllBlock(engine::GameObject* node, std::vector<engine::GameObject*>& list) {
  if (!node) return;
  // The search continues below a tagged node as well, so nested blocks are found. The list is
  // added to and not cleared.
  for (const std::shared_ptr<engine::GameObject>& child : node->children()) {
    if (child->CompareTag("Block")) list.push_back(child.get());
    FindAllBlock(child.get(), list);
  }
}

void GameMgr::RefreshHud() {
  Hud* hud = Hud::Find();
  if (!hud) return;
  hud->ShowProgress();
  hud->ShowLevel();
  hud->ShowScore();
}

void GameMgr::DressScene(int lookRow) {
  // Stored before the decoration loads, so sceneLook() reports the row even if that load fails.
  _sceneLook = lookRow;
  const LevelSceneConfig& look = MainConst::LevelSceneConfigs[static_cast<size_t>(lookRow)];
  std::string decoration = SceneLookPath(lookRow);
  if (engine::TemplateRef dressing = engine::Resources::LoadTemplate(decoration))
    engine::Instantiate(scene(), *dressing, levelObj.get());
  else
    engine::log::Error("GameMgr: no scene decoration at \"", decoration, "\"");
  // These settings belong to the scene and outlive the level object, so each dressing overwrites
  // them. If the sky material cannot be used, the sky is left unchanged.
  engine::RenderSettings& settings = scene().renderSettings();
  size_t sky = static_cast<size_t>(look.skyBoxMatIndex);
  if (sky < skyboxMats.size() && skyboxMats[sky])
    settings.SetSkyMaterial(skyboxMats[sky]);
  else
    engine::log::Error("GameMgr: no sky material ", look.skyBoxMatIndex, " (skyboxMats)");
  settings.SetAmbientGroundColor(look.groundColor);
  settings.SetFogEnabled(true);
  settings.SetFogColor(look.fogColor);
  settings.SetFogDensity(look.fogDensity);
}

int GameMgr::CalculateEndLayer(const glm::vec3& position) {
  // The brick:: prefix selects the free function; inside the class the bare name finds this member
  // first.
  return brick::CalculateEndLayer(position, endPositions);
}

void GameMgr::OpenChest() {
  Chest* c = chest.get();
  // The chest is null when the tower was not raised or its chest could not be created.
  if (!c) {
    engine::log::Error("GameMgr.OpenChest: the level has no chest");
    return;
  }
  c->Open();
}

int GameMgr::LevelUpTakeCoin(int level) {
  // Without the brick:: prefix this would call itself without end, since both functions take one
  // int.
  return brick::LevelUpTakeCoin(level);
}

float GameMgr::BalanceLevelFraction() {
  return brick::BalanceLevelFraction(PlayerSaver::GetBalanceLevel());
}

int GameMgr::CalculateBalanceCoin() {
  // Without a level the layer count is passed as 0. CalculateBalanceFraction takes the same three
  // inputs, so the text and the coin amount rest on the same values.
  int layers = levelConfig ? levelConfig->endFlower : 0;
  return brick::CalculateBalanceCoin(BalanceLevelFraction(), layers, runFlower);
}

std::string GameMgr::CalculateBalanceFraction() {
  int layers = levelConfig ? levelConfig->endFlower : 0;
  return brick::CalculateBalanceFraction(BalanceLevelFraction(), layers, runFlower);
}

// Run state such as isStart, pathAngles and runDistance is left out, so templates cannot set it;
// CreateGame gives these their starting values.
void GameMgr::Describe(engine::FieldSet<GameMgr>& f) {
  f.Field("playerPfb", &GameMgr::playerPfb);
  f.Field("roadPfb", &GameMgr::roadPfb);
  f.Field("brickPfb", &GameMgr::brickPfb);
  f.Field("endLayer", &GameMgr::endLayer);
  f.Field("chestPfb", &GameMgr::chestPfb);
  f.Field("coinPfb", &GameMgr::coinPfb);
  f.Field("winSaHua", &GameMgr::winSaHua);
  f.Field("lostFactor", &GameMgr::lostFactor);
  f.Field("lostMin", &GameMgr::lostMin);
  f.Field("roadTime", &GameMgr::roadTime);
  f.Field("blockMats", &GameMgr::blockMats);
  f.Field("blockMeshs", &GameMgr::blockMeshs);
  f.Field("skyboxMats", &GameMgr::skyboxMats);
  f.Field("levelCount", &GameMgr::levelCount);
  f.Field("testLevel", &GameMgr::testLevel);
  f.Field("testLevelPfb", &GameMgr::testLevelPfb);
}

}  // namespace brick
