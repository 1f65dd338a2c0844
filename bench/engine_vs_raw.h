// Times one scenario stepped through the engine layer against raw Bullet doing the same, in one
// run: each iteration steps the engine side, then the raw side, one frame each.
#pragma once

#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <chrono>

namespace brick::bench {

inline btVector3 Bt(const glm::vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline btQuaternion Bt(const glm::quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}

// A raw Bullet world set up as the engine sets up its own: gravity, bounds of static objects
// left alone, two friction directions.
struct RawWorld {
  RawWorld() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(btVector3(0.0f, engine::PhysicsWorld::kGravityY, 0.0f));
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
  }
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
};

// `engine` has a `scene` and both sides a `Frame(int frame)`. Sets the counters engine_us and
// raw_us (mean frame times), engine_over_raw (their ratio) and bodies (in the engine's world).
template <class Engine, class Raw>
void TimeEngineAgainstRaw(benchmark::State& state, Engine& engine, Raw& raw) {
  using Clock = std::chrono::steady_clock;
  Clock::duration engineTime{}, rawTime{};
  int frame = 0;
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    engine.Frame(frame);
    Clock::time_point t1 = Clock::now();
    raw.Frame(frame);
    Clock::time_point t2 = Clock::now();
    engineTime += t1 - t0;
    rawTime += t2 - t1;
    ++frame;
  }
  double engineUs = std::chrono::duration<double, std::micro>(engineTime).count() / frame;
  double rawUs = std::chrono::duration<double, std::micro>(rawTime).count() / frame;
  state.counters["engine_us"] = engineUs;
  state.counters["raw_us"] = rawUs;
  state.counters["engine_over_raw"] = engineUs / rawUs;
  state.counters["bodies"] = static_cast<double>(engine.scene.physics().bodyCount());
}

}  // namespace brick::bench
