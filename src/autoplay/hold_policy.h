// The autoplay bot's one decision during a run: hold the screen this frame, or not.
//
// Holding with bricks makes the runner lay them under its feet and climb 1.2 units per unit run;
// released it runs level and falls onto whatever lies below. The policy, checked in this order:
//   1. No bricks: release. Holding without bricks lays nothing and climbs nothing.
//   2. Finish approach (past the last course point): hold. Every brick laid there lifts the
//      runner towards a higher layer of the tower; when they run out it drops onto the step below
//      it, and that step's layer is the one reached.
//   3. Climb: hold when something ahead must be cleared and the runner has to start climbing now
//      to get over it: a step up, a raised platform, a hazard, the tower's first step. Its top
//      (plus `clearance`) must be reached, at 1.2 up per unit, before the runner's front gets
//      there, with `lead` to spare.
//   4. Landing: release only if the runner, let go now, would come down on ground: running on at
//      its own speed and falling under gravity, the first thing under it must be road no higher
//      than its feet (not a wall it would run into) and no hazard. Over a gap, over a hazard, or
//      just past an edge with no floor in reach, hold.
//   5. Otherwise release: ground lies ahead at or below the feet.
// The rules only read the Sight, so the same picture always gives the same answer.
#pragma once

#include "autoplay/sight.h"

#include <optional>

namespace brick::autoplay {

// Why the policy held or let go; for tests and the bot's trace.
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
  float climbRise = 0.8f;       // rise per unit run while laying: 1.2 less what gravity takes back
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
