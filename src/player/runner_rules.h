// The runner's fixed arithmetic, apart from any scene: how many bricks a hit sheds, where a
// carried brick sits in the basket, how a hazard pushes, and how a brick dispenser slides.
//
// Floats are single precision, one operation per step, in the order written.
#pragma once

#include <glm/vec3.hpp>

namespace brick {

// Bricks shed by a hit while carrying `carried`: min(carried, max(lostMin, ceil(lostFactor ×
// carried))). With lostFactor 0.5 and lostMin 2: 10 → 5, 3 → 2, 1 → 1, 0 → 0.
int ShedCount(int carried, float lostFactor, int lostMin);

// Local position in the basket of the brick added as number `index` (from 0) to a stack of
// `width` columns and `height` rows per layer: columns 0.3 apart centred on the basket, rows
// 0.25 apart from −0.1, layers 0.08 apart. A width or height below 1 counts as 1.
glm::vec3 StackSlotPosition(int index, int width, int height);

// Force of a hazard's push on a runner at `runner` heading for `target`: back along the course
// and steeply up, (|dx| + |dz|) × 8 upwards for every unit back, 400 long. Zero when the runner
// stands exactly on the target.
glm::vec3 HazardPushForce(const glm::vec3& runner, const glm::vec3& target);

// A brick dispenser's slide: `pileCount` × `pileDistance` along the dispenser's forward axis
// at `starVelocity`, one pile per `pileDistance`.
struct DispenserSlide {
  glm::vec3 to{0.0f};         // end of the slide
  float dx = 0.0f;            // distance × cos θ, θ = yaw − 90 degrees
  float dz = 0.0f;            // distance × sin θ (the slide goes −dz along z)
  float rate = 0.0f;          // fraction of the slide per second
  float pileInterval = 0.0f;  // seconds between two drops
};
DispenserSlide PlanDispenserSlide(const glm::vec3& from, float yawDegrees, int pileCount,
                                  float pileDistance, float starVelocity);

}  // namespace brick
