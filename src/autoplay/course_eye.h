// The autoplay bot's eyes: turns the level in play into the Sight the hold policy reads.
//
// It looks the way a player looks at the screen. It follows the course from the runner's feet
// as the runner will run it (along the segment it is on, round each course point, and on past
// the last one to the finish point over the tower's top layer, where the runner stops), asks
// the physics world which colliders stand
// there (capsule overlap queries), and measures from their shapes how high the road, the
// hazards and the tower's steps reach at each sample. It reads the runner's position, heading
// segment, speed, size and carried bricks: what anyone watching sees. It never reads anything
// that decides the future (random draws, timers of course pieces) and it changes nothing.
//
// What counts: solid colliders of the course are ground; colliders tagged "Forbid" (solid or
// trigger) are hazards; "End" marks the tower's steps. Pickups and dispensers (triggers) are
// not in the way, a bounce pad is part of the floor it sits on, and the road the runner lays
// itself and the bricks it sheds are not course: the bot plans as if they were not there.
#pragma once

#include "autoplay/sight.h"

#include <optional>

namespace engine {
class Scene;
}

namespace brick::autoplay {

struct EyeSettings {
  float sampleStep = 0.1f;  // spacing of the samples along the course
  float behind = 1.0f;      // how far behind the runner's centre the samples start
  float ahead = 16.0f;      // how far ahead they reach; a bounce pad's flight fits in it
};

// The runner's view of the level in play in `scene` (through GameMgr::Instance()), or nothing
// when no level with a runner is there, or (logged) when the settings ask for no samples.
std::optional<Sight> LookAtCourse(engine::Scene& scene, const EyeSettings& settings = {});

}  // namespace brick::autoplay
