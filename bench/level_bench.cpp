// Building a level: GameMgr::CreateGame on the largest level template of the shipped assets, with
// the frame after it, in which the previous level goes and the new finish layers label
// themselves. Every template is already loaded by the first build, so this is the cost of placing
// a level, not of reading it. Reported per build.
//
// The shipped assets are copied to a temporary folder; templates other modules have not shipped
// yet (the runner, the course pieces, the scene decorations, the levels) get plain stand-ins
// there, and without any shipped level a generated course of 30 points and 300 bricks is built.
#include "data/main_const.h"
#include "game/game_mgr.h"
#include "platform/log/log.h"
#include "platform/resources/main_scene.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"
#include "platform/sdk/sdk_services.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A course of `points` course points 10 apart along z with `bricks` loose bricks along it.
std::string GeneratedCourse(int points, int bricks) {
  std::string paths, nodes, blocks;
  for (int i = 0; i < points; ++i) {
    std::string n = std::to_string(i);
    paths += (i ? ", \"Path/P" : "\"Path/P") + n + "\"";
    nodes += (i ? ", " : "") + std::string("{\"name\": \"P") + n + "\", \"position\": [0, 0, " +
             std::to_string(i * 10) + "]}";
  }
  for (int i = 0; i < bricks; ++i)
    blocks += (i ? ", " : "") +
              std::string("{\"template\": \"Pieces/Brick\", \"position\": [0, 0.5, ") +
              std::to_string(i) + "]}";
  return "{\"components\": [{\"type\": \"LevelConfig\", \"endFlower\": 10, \"paths\": [" + paths +
         "]}], \"children\": [{\"name\": \"Path\", \"children\": [" + nodes +
         "]}, {\"name\": \"Bricks\", \"children\": [" + blocks + "]}]}";
}

// The shipped assets in a temporary folder, made the resource root for the benchmark's lifetime.
class BenchAssets {
 public:
  BenchAssets() {
    std::string pattern = (fs::temp_directory_path() / "brick_level_bench_XXXXXX").string();
    if (mkdtemp(pattern.data())) root_ = pattern;
    fs::copy(BRICK_ASSETS_DIR, root_, fs::copy_options::recursive);
    StandIn("Player/Runner", R"({"components": [{"type": "Player"}]})");
    StandIn("Pieces/RoadPiece", "{}");
    StandIn("Pieces/Brick", R"({"tag": "Block", "components": [{"type": "MeshFilter"},
                                {"type": "MeshRenderer"}]})");
    for (const brick::LevelSceneConfig& look : brick::MainConst::LevelSceneConfigs)
      StandIn("Scene/" + std::string(look.pfbName), "{}");
    largest_ = LargestLevel();
    if (largest_.empty()) {
      StandIn("Level/0", GeneratedCourse(30, 300));
      largest_ = "Level/0";
      generated_ = true;
    }
    engine::Resources::SetRoot(root_.string());
  }
  ~BenchAssets() {
    engine::Resources::SetRoot(BRICK_ASSETS_DIR);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Resource path of the largest level template, by file size.
  const std::string& largest() const { return largest_; }
  bool generated() const { return generated_; }

 private:
  void StandIn(const std::string& path, const std::string& text) {
    fs::path file = root_ / (path + ".json");
    if (fs::exists(file)) return;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::string LargestLevel() const {
    std::string best;
    uintmax_t bestSize = 0;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(root_ / "Level", ec)) {
      if (entry.path().extension() != ".json" || entry.file_size() <= bestSize) continue;
      bestSize = entry.file_size();
      best = "Level/" + entry.path().stem().string();
    }
    return best;
  }

  fs::path root_;
  std::string largest_;
  bool generated_ = false;
};

void BM_CreateGame(benchmark::State& state) {
  engine::log::SetStderrEnabled(false);
  BenchAssets assets;
  // A started stand-in records each build's mission begin, as a running game's does.
  engine::SdkServices::UseAnalytics(nullptr);
  engine::SdkServices::Analytics()->Start("bench", "bench");
  engine::Scene scene;
  brick::GameMgr* mgr = nullptr;
  if (!engine::LoadMainScene(scene) || !(mgr = brick::GameMgr::Instance())) {
    engine::log::SetStderrEnabled(true);
    state.SkipWithError("the main scene did not load");
    return;
  }
  mgr->testLevel = true;
  mgr->testLevelPfb = engine::Resources::LoadTemplate(assets.largest());
  mgr->CreateGame();
  scene.Step(1.0f / 60.0f);
  if (!mgr->levelObj) {
    engine::log::SetStderrEnabled(true);
    state.SkipWithError("the level could not be built");
    return;
  }
  for (auto _ : state) {
    mgr->CreateGame();
    scene.Step(1.0f / 60.0f);
  }
  state.SetLabel(assets.largest() + (assets.generated() ? " (generated course)" : ""));
  state.counters["objects"] = static_cast<double>(scene.objectCount());
  state.counters["per_build"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::SdkServices::UseAnalytics(nullptr);
  engine::log::SetStderrEnabled(true);
}
BENCHMARK(BM_CreateGame)->Unit(benchmark::kMicrosecond);

}  // namespace
