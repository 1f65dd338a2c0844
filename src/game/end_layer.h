// One layer of the finish tower: a 3-unit step of the staircase beyond the last course point,
// labelled with the payout multiplier it is worth.
//
// The level build places a copy of the layer template per layer and sets `layer` and `topLayer`
// right after placing it; the labels are written when the layer starts (the next frame), so they
// see those values. The runner stands 3 units above a layer's origin on it.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace engine {
class TextLabel3D;
}  // namespace engine

namespace brick {

class EndLayer : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<EndLayer>& f);

  // Set in the layer template.
  engine::Ref<engine::GameObject> baffle;      // shown on layer 1 only
  engine::Ref<engine::TextLabel3D> curLayer;   // this layer's multiplier
  engine::Ref<engine::TextLabel3D> lastLayer;  // the multiplier of the layer below
  // Set by the level build.
  int layer = 0;     // number of this layer, from 1 (lowest)
  int topLayer = 0;  // layers in the tower: the level's endFlower

  void Init(int l, int top);
  // Shows the baffle on layer 1 only and writes both labels from the saved payout upgrade:
  // "X" + the multiplier F × layer ÷ topLayer cut down to a tenth, and the same for layer − 1.
  void Start() override;
};

}  // namespace brick
