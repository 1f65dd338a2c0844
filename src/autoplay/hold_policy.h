// The autoplay bot's one decision during a run: hold the screen this frame, or not.
//
// Holding with bricks makes the runner lay them under its feet and climb; released it runs level
// and falls onto whatever lies below. The rules, checked in this order:
//   1. No bricks: release. Holding without bricks lays nothing and climbs nothing.
//   2. Finish approach (past the last course point): hold until, let go, the runner would come
//      down on the tower's top step; then release, so that it lands on the top layer. When the
//      bricks run out first it drops onto the step below it, and that step's layer counts.
//   3. Climb: hold when something ahead must be cleared and the climb has to start now to get
//      over it: a step up from what the runner stands on, a raised platform, a hazard, the
//      tower's first step. Its top plus `clearance` must be reached, at `climbRise` up per unit
//      run, before the runner's front gets there, with `lead` to spare. Over a gap every surface
//      ahead counts: the runner has to come onto it from above.
//   4. Landing: release only if the runner, let go now, would come down on ground: running on at
//      its own speed and falling under gravity, it must stand again on ground under its centre
//      without running into a wall on the way, and with no hazard under its body. Over a gap,
//      over a hazard, or just past an edge with no floor in reach, hold.
//   5. Otherwise release: ground lies ahead at or below the feet.
// Holding only as long as these ask lays no brick under the edge of a raised platform: a road
// piece there would knock into the platform from below when it drops, which costs bricks.
// The rules only read the Sight, so the same picture always gives the same answer.
#pragma once

#include "autoplay/sight.h"

#include <optional>

namespace brick::autoplay {

// Why the policy held or let go.
enum class HoldReason {
  NoBricks,    // released: nothing to lay
  Finish,      // held: climbing the finish tower
  Climb,       // held: an obstacle ahead has to be climbed over, starting now
  NoLanding,   // held: let go now, the runner would not come down on ground
  SafeLanding  // released: ground lies ahead at or below the feet
};

struct HoldDecision {
  bool hold = false;
  HoldReason reason = HoldReason::SafeLanding;
};

// Tuning of the policy. The climb and gravity match the runner; the rest are safety margins.
struct HoldPolicy {
  // Rise per unit run while laying. The runner aims at 1.2, but gravity takes some of it back
  // between two bricks: 0.8 to 1.15 per unit, depending on the frame rate (24 to 144 fps).
  float climbRise = 0.8f;
  float gravity = 9.81f;        // world units per second squared
  float clearance = 0.25f;      // feet above a hazard or an edge before the runner may cross it
  float lead = 0.3f;            // start a climb this much earlier than the bare need
  float stepTolerance = 0.05f;  // ground this little above the feet still counts as level
  float fallLimit = -6.0f;      // below this height the run is lost
  float lookAhead = 12.0f;      // how far ahead the climb rule looks

  HoldDecision Decide(const Sight& sight) const;

  // Rule 3: an obstacle ahead asks for the climb to start now.
  bool MustClimb(const Sight& sight) const;
  // Rule 4: the height of the ground the runner comes down on if it lets go now; nothing when
  // it would fall off the course, come down on a hazard or run into a wall.
  std::optional<float> LandingHeight(const Sight& sight) const;
  // Rule 2: let go now, the runner comes down on the tower's top step.
  bool LandsOnTowerTop(const Sight& sight) const;
};

}  // namespace brick::autoplay
