// A burst of particles: small pieces thrown out from the burst's place, falling and shrinking
// until they vanish; then the burst destroys itself.
//
// The pieces are copies of the `particle` template, made children of the burst when it starts,
// so they draw through their own mesh renderers and go with the burst (and with the level that
// holds it). Their directions are fixed (spread evenly round the burst and upward by a golden
// angle), so the same frame times give the same burst: no random numbers are drawn.
#pragma once

#include "platform/resources/resources.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace brick {

class ParticleBurst : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<ParticleBurst>& f);

  engine::TemplateRef particle;             // one piece: a mesh and a renderer, unit size
  int count = 10;                           // pieces thrown, 1 to 64
  float speed = 3.0f;                       // their starting speed, world units per second
  float upward = 0.6f;                      // 0 throws them level, 1 straight up; between spreads
  float gravity = 9.0f;                     // their fall, world units per second squared
  float lifetime = 0.5f;                    // seconds until they have shrunk to nothing, above 0
  float size = 0.15f;                       // a piece's starting size, world units
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // every piece's renderer colour

  void Start() override;
  void Update() override;

  // The starting velocity of piece `i` of `count`, for a burst of these settings.
  glm::vec3 PieceVelocity(int i) const;
  float age() const { return _age; }

 private:
  std::vector<engine::Ref<engine::GameObject>> _pieces;
  float _age = 0.0f;
};

}  // namespace brick
