// The CPU side of drawing a busy frame: collecting the scene's draw list and batching it into
// instance buffers, as the GL renderer does before it issues its calls. Counters report the
// draw calls and triangles the renderer would issue for that frame (colour pass, shadow pass,
// sky and labels), the calls one draw per renderer would need instead, and the frame-building
// time as a share of a 60 Hz frame (16.7 ms).
#include "app/frame/instance_batches.h"
#include "autoplay/autoplay_bot.h"
#include "data/player_saver.h"
#include "frame_draw_counts.h"
#include "game/game_mgr.h"
#include "game/game_session.h"
#include "platform/log/log.h"
#include "platform/render/draw_list.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label_3d.h"
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::MeshPart;
using engine::MeshShape;

std::shared_ptr<const engine::Mesh> Build(MeshPart part) {
  engine::MeshBuilder builder;
  builder.Add(part);
  return builder.Build();
}

std::shared_ptr<const engine::Material> Colour(glm::vec4 c) {
  auto m = std::make_shared<engine::Material>();
  m->color = c;
  return m;
}

void AddRenderer(engine::Scene& scene, engine::GameObject* parent,
                 const std::shared_ptr<const engine::Mesh>& mesh,
                 const std::shared_ptr<const engine::Material>& material, glm::vec3 position) {
  engine::GameObject* o = scene.CreateObject("r", parent);
  o->transform().SetLocalPosition(position);
  o->AddComponent<engine::MeshFilter>()->mesh = mesh;
  o->AddComponent<engine::MeshRenderer>()->SetMaterial(material);
}

// A level in full swing: 500 loose and carried bricks in 3 styles, 200 laid road pieces, 300
// course boxes in 4 colours, a runner of 20 parts and the tower's 10 multiplier labels.
void BuildBusyScene(engine::Scene& scene) {
  auto brick = Build({.shape = MeshShape::RoundedBox, .size = {1.0f, 0.4f, 0.6f}, .bevel = 0.06f});
  auto road = Build({.shape = MeshShape::Box, .size = {1.2f, 0.2f, 0.8f}});
  auto box = Build({.shape = MeshShape::Box, .size = {1.0f, 1.0f, 1.0f}});
  std::vector<std::shared_ptr<const engine::Material>> styles = {
      Colour({1, 0.7f, 0.2f, 1}), Colour({0.3f, 0.8f, 1, 1}), Colour({1, 0.4f, 0.6f, 1})};
  std::vector<std::shared_ptr<const engine::Material>> course = {
      Colour({0.5f, 0.9f, 1, 1}), Colour({0.4f, 0.8f, 0.9f, 1}), Colour({1, 1, 1, 1}),
      Colour({0.9f, 0.3f, 0.3f, 1})};
  for (int i = 0; i < 500; ++i)
    AddRenderer(scene, nullptr, brick, styles[i % 3], {i % 5, 0.2f, i * 0.5f});
  for (int i = 0; i < 200; ++i)
    AddRenderer(scene, nullptr, road, styles[0], {0, 1.0f + i * 0.1f, i * 0.8f});
  for (int i = 0; i < 300; ++i)
    AddRenderer(scene, nullptr, box, course[i % 4], {(i % 6) - 3.0f, -0.5f, i * 1.0f});
  engine::GameObject* runner = scene.CreateObject("Runner");
  auto skin = Colour({0.95f, 0.8f, 0.6f, 1});
  for (int part = 0; part < 20; ++part) {
    auto mesh = Build(
        {.shape = part % 2 ? MeshShape::Capsule : MeshShape::Sphere, .size = {0.3f, 0.6f, 0.3f}});
    AddRenderer(scene, runner, mesh, skin, {0, part * 0.1f, 0});
  }
  for (int layer = 0; layer < 10; ++layer) {
    auto* label = scene.CreateObject("Label")->AddComponent<engine::TextLabel3D>();
    label->SetText("x" + std::to_string(layer + 1));
  }
  scene.Step(1.0f / 60.0f);
}

// The hardest level (level 13 builds template 12) played by the bot, stopped at `stopFrame`,
// or, with stopFrame < 0, played to the end of the run; returns the frame that showed the most
// renderers. The same seed plays the same run, so a second session stops on that frame again.
long PlayHardestLevel(std::unique_ptr<brick::GameSession>& session, long stopFrame) {
  session = brick::GameSession::Start({});
  if (!session) return -1;
  auto bound = session->Bind();
  brick::GameSaveData::PlayerSaver::SetLevelId(13);
  brick::GameMgr::Instance()->CreateGame();
  brick::autoplay::AutoplayBot bot;
  engine::DrawList list;
  const float dt = 1.0f / 60.0f;
  long busiest = 0;
  size_t most = 0;
  for (long frame = 0; frame < 60 * 120; ++frame) {
    if (frame == stopFrame) return frame;
    bot.Act(*session, dt);
    session->Step(dt);
    engine::CollectDrawList(session->scene(), list);
    if (list.items.size() > most) {
      most = list.items.size();
      busiest = frame + 1;
    }
    brick::GameMgr* game = brick::GameMgr::Instance();
    if (stopFrame < 0 && game && game->isOver) break;
  }
  return busiest;
}

// Counts what one frame of `scene` draws and times building its draw commands.
void MeasureFrame(benchmark::State& state, engine::Scene& scene) {
  engine::DrawList list;
  brick::app::InstanceBatches batches;
  double seconds = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine::CollectDrawList(scene, list);
    brick::app::BuildInstanceBatches(list, batches);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(batches.instances.data());
  }
  brick::bench::FrameDrawCounts counts = brick::bench::CountFrameDraws(list, batches);
  state.counters["draw_calls"] = static_cast<double>(counts.drawCalls);
  state.counters["draw_calls_one_per_renderer"] =
      static_cast<double>(counts.drawCallsOnePerRenderer);
  state.counters["triangles"] = static_cast<double>(counts.triangles);
  state.counters["renderers"] = static_cast<double>(counts.renderers);
  state.counters["share_of_16.7ms_frame"] =
      seconds / static_cast<double>(state.iterations()) / (1.0 / 60.0);
}

void BM_BuildFrameDrawCommands(benchmark::State& state) {
  engine::Scene scene;
  BuildBusyScene(scene);
  MeasureFrame(state, scene);
}
BENCHMARK(BM_BuildFrameDrawCommands)->Unit(benchmark::kMicrosecond);

// The busiest moment of the hardest level: the frame of its autoplayed run with the most
// renderers (laid road, carried and shed bricks, the tower), as a player sees it.
void BM_HardestLevelBusiestFrame(benchmark::State& state) {
  engine::log::SetStderrEnabled(false);
  std::unique_ptr<brick::GameSession> session;
  long busiest = PlayHardestLevel(session, -1);
  session.reset();
  if (busiest < 0 || PlayHardestLevel(session, busiest) < 0) {
    engine::log::SetStderrEnabled(true);
    state.SkipWithError("the game did not start");
    return;
  }
  MeasureFrame(state, session->scene());
  state.counters["frame"] = static_cast<double>(busiest);
  session.reset();
  engine::log::SetStderrEnabled(true);
}
BENCHMARK(BM_HardestLevelBusiestFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
