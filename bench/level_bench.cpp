// Building a level: GameMgr::CreateGame on the largest level template of the shipped assets, with
// the frame after it, in which the previous level goes and the new finish layers label
// themselves. BM_CreateGame builds from templates already loaded by the first build, so it is
// the cost of placing a level, not of reading it; BM_CreateGameFirstLoad forgets every cached
// template and asset before each build, so it also reads, parses and checks the level's files
// and everything they refer to, as the first build after start-up does at most. Reported per
// build.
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

#include <chrono>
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

// The main scene with its GameMgr, set to build the largest level; the SDK and log settings a
// build needs, put back when it goes.
class LevelBench {
 public:
  LevelBench() {
    engine::log::SetStderrEnabled(false);
    // A started stand-in records each build's mission begin, as a running game's does.
    engine::SdkServices::UseAnalytics(nullptr);
    engine::SdkServices::Analytics()->Start("bench", "bench");
    if (engine::LoadMainScene(scene_)) mgr_ = brick::GameMgr::Instance();
    if (mgr_) mgr_->testLevel = true;
  }
  ~LevelBench() {
    engine::SdkServices::UseAnalytics(nullptr);
    engine::log::SetStderrEnabled(true);
  }

  // Loads the largest level's template (from the cache when it is there) and builds it, with
  // the frame after it; false when there is no GameMgr or nothing was built.
  bool Build() {
    if (!mgr_) return false;
    mgr_->testLevelPfb = engine::Resources::LoadTemplate(assets_.largest());
    mgr_->CreateGame();
    scene_.Step(1.0f / 60.0f);
    return static_cast<bool>(mgr_->levelObj);
  }

  // The benchmark's label and its objects counter, once its loop is over.
  void Describe(benchmark::State& state) const {
    state.SetLabel(assets_.largest() + (assets_.generated() ? " (generated course)" : ""));
    state.counters["objects"] = static_cast<double>(scene_.objectCount());
  }

 private:
  BenchAssets assets_;
  engine::Scene scene_;
  brick::GameMgr* mgr_ = nullptr;
};

void BM_CreateGame(benchmark::State& state) {
  LevelBench bench;
  if (!bench.Build()) return state.SkipWithError("the main scene or the level did not load");
  for (auto _ : state) bench.Build();
  bench.Describe(state);
  state.counters["per_build"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateGame)->Unit(benchmark::kMicrosecond);

void BM_CreateGameFirstLoad(benchmark::State& state) {
  LevelBench bench;
  if (!bench.Build()) return state.SkipWithError("the main scene or the level did not load");
  double seconds = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine::Resources::ClearCache();
    bench.Build();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  bench.Describe(state);
  // Wall milliseconds per build, as a player waits for it.
  state.counters["first_load_ms"] = seconds * 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CreateGameFirstLoad)->Unit(benchmark::kMillisecond);

}  // namespace
