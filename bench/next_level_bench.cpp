// Moving on to the next level as a player does after each win: GameMgr::CreateGame for levels 2
// to 20 in turn, each on the shipped assets after the frames the level before had on its start
// screen (where the templates of the level after it are loaded ahead). Only the builds are
// timed; the frames between them are not.
//
// Counters: mean_ms and worst_ms over the 19 builds, each the median over the iterations.
#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "game/game_session.h"
#include "services/ui_mgr.h"

#include "platform/log/log.h"
#include "platform/resources/resources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace {

constexpr int kFirstLevel = 2;
constexpr int kLastLevel = 20;
constexpr int kFramesBetween = 3;
constexpr float kFrameTime = 1.0f / 60.0f;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
}

void BM_NextLevelBuild(benchmark::State& state) {
  engine::log::SetStderrEnabled(false);
  std::vector<double> means, worsts;
  for (auto _ : state) {
    engine::Resources::ClearCache();
    std::unique_ptr<brick::GameSession> session = brick::GameSession::Start({});
    std::optional<engine::ContextBinding> bound;
    if (session) bound.emplace(session->context());
    brick::GameMgr* gm = session ? brick::GameMgr::Instance() : nullptr;
    if (!session || !gm) {
      engine::log::SetStderrEnabled(true);
      state.SkipWithError("the game did not start");
      return;
    }
    double sum = 0.0, worst = 0.0;
    for (int level = kFirstLevel; level <= kLastLevel; ++level) {
      for (int i = 0; i < kFramesBetween; ++i) session->Step(kFrameTime);
      brick::UIMgr::Instance().Pop();  // the start screen, as the tap would
      brick::GameSaveData::PlayerSaver::SetLevelId(level);
      auto start = std::chrono::steady_clock::now();
      gm->CreateGame();
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      sum += ms;
      worst = std::max(worst, ms);
    }
    double mean = sum / (kLastLevel - kFirstLevel + 1);
    state.SetIterationTime(mean / 1e3);
    means.push_back(mean);
    worsts.push_back(worst);
  }
  state.counters["mean_ms"] = Median(means);
  state.counters["worst_ms"] = Median(worsts);
  engine::log::SetStderrEnabled(true);
}
BENCHMARK(BM_NextLevelBuild)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
