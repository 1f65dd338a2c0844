// The game manager: owns the level in play.
//
// Builds a level from its template (seeded template choice, course headings and length, finish
// tower and chest, brick styles, runner, scene look), resumes a lost run, and holds the run's
// flags and geometry that the runner, the camera and the screens read. Exactly one exists; it
// builds the first level when it is created, after the scene's start-up step (Main) has loaded
// ownership and opened the HUD. Everything that belongs to a level lives under `levelObj`, so
// destroying that one object clears the level, pending tweens included.
//
// A broken level template (missing, no LevelConfig at its root, fewer than two course points, a
// missing point, endFlower below 1) is logged with the template and the fault, and template 0 is
// built instead; when template 0 is broken too, the first numbered template that builds; when
// none builds, the build logs it and leaves no level.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Template;
class Material;
class Mesh;
class SkyMaterial;
}  // namespace engine

namespace brick {

class LevelConfig;
class Runner;
class Chest;

class GameMgr : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<GameMgr>& f);

  // The game manager of the running scene; null when none exists.
  static GameMgr* Instance();

  // Tuning values and templates, set in the main scene; never changed by code.
  std::shared_ptr<const engine::Template> playerPfb;
  std::shared_ptr<const engine::Template> roadPfb;
  std::shared_ptr<const engine::Template> brickPfb;
  std::shared_ptr<const engine::Template> endLayer;
  std::shared_ptr<const engine::Template> chestPfb;
  std::shared_ptr<const engine::Template> coinPfb;
  std::shared_ptr<const engine::Template> winSaHua;
  float lostFactor = 0.5f;  // share of the carried bricks lost to a hazard
  int lostMin = 2;          // least number of bricks lost to a hazard
  float roadTime = 1.0f;    // seconds a laid road piece stays before it drops
  std::vector<std::shared_ptr<const engine::Material>> blockMats;
  std::vector<std::shared_ptr<const engine::Mesh>> blockMeshs;
  std::vector<std::shared_ptr<const engine::SkyMaterial>> skyboxMats;
  int levelCount = 12;  // numbered level templates after template 0
  bool testLevel = false;
  std::shared_ptr<const engine::Template> testLevelPfb;

  // The level in play, written by the build and the runner.
  std::vector<float> pathAngles;        // degrees, one per course point; entry 0 is 0
  std::vector<glm::vec3> endPositions;  // where the runner stands on each finish layer
  float totalDistance = 0.0f;           // horizontal length of the course
  float runDistance = 0.0f;             // horizontal distance run so far
  int runFlower = 0;                    // finish layer reached, from 1
  engine::Ref<LevelConfig> levelConfig;
  engine::Ref<engine::GameObject> levelObj;
  engine::Ref<Runner> player;  // the runner in play (see Player::InPlay)
  engine::Ref<Chest> chest;
  bool isStart = false;
  bool isOver = false;
  bool isWin = false;

  void Awake() override;
  // Notes whether the run had started when this frame began (see runUnderway); on the frame
  // after a build, loads the templates the next level will need (see LoadAhead).
  void Update() override;
  void OnDestroy() override;

  // Builds the level of the saved level number, replacing the one in play.
  void CreateGame();
  // The level template in play: its number ("Level/" + number), -1 for `testLevelPfb`, or -2
  // when the last build left no level.
  int levelTemplate() const { return _levelTemplate; }
  // The row of MainConst::LevelSceneConfigs the level is dressed with; -1 without a level.
  int sceneLook() const { return _sceneLook; }
  // Places the runner at course point 0, heading for point 1.
  void CreatePlayer();
  // Resumes a lost run at the start of the segment the runner was on, with more bricks.
  void RevivePlayer();
  void StartGame() { isStart = true; }
  // The run was started before this frame: the runner moves from the frame after the start tap,
  // whether it updates before the screens or after them. The game manager updates before every
  // runner and every screen (it is created first), so it sees the tap only in the next frame.
  bool runUnderway() const { return isStart && _startSeen; }
  // Gives `node` (if tagged "Block") and every "Block" below it brick style `brickId`.
  void ReplaceLevelBrick(engine::GameObject* node, int brickId);
  // Appends every descendant of `node` tagged "Block", depth first; `node` itself is not tested.
  void FindAllBlock(engine::GameObject* node, std::vector<engine::GameObject*>& list);

  // Index of the finish layer the position has reached, or -1 (logged).
  int CalculateEndLayer(const glm::vec3& position);
  void OpenChest();

  // Economy, over the saved upgrade levels and the level in play.
  int LevelUpTakeCoin(int level);
  float BalanceLevelFraction();
  int CalculateBalanceCoin();
  std::string CalculateBalanceFraction();

 private:
  static constexpr int kNoLevel = -2;

  // Places the chosen template as `levelObj`, or a fallback when it is broken; false (logged)
  // when no level could be placed.
  bool PlaceLevel(bool useTestLevel, int number);
  // Places `source` and keeps it when its LevelConfig is sound; otherwise logs the fault under
  // `name`, removes the copy and returns false.
  bool PlaceTemplate(const std::shared_ptr<const engine::Template>& source,
                     const std::string& name);
  void ComputeCourse();
  void RaiseTower();
  void RefreshHud();
  void DressScene(int lookRow);
  // Loads the template and decoration of the level after this one while the start screen is up,
  // so that moving on after a win finds them cached; drops those loaded ahead before that no
  // build used.
  void LoadAhead();

  bool _startSeen = false;
  int _levelTemplate = kNoLevel;
  int _sceneLook = -1;
  // What LoadAhead keeps for the next level, as for `_levelTemplate` and `_sceneLook`.
  int _aheadTemplate = kNoLevel;
  int _aheadLook = -1;
  bool _loadAheadDue = false;
};

}  // namespace brick
