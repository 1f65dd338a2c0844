#include "game/end_layer.h"

#include "data/economy.h"
#include "data/player_saver.h"
#include "game/level_math.h"
#include "platform/render/text_label_3d.h"
#include "platform/resources/component_registry.h"
#include "platform/scene/game_object.h"

namespace brick {

void EndLayer::Init(int l, int top) {
  layer = l;
  topLayer = top;
}

void EndLayer::Start() {
  if (engine::GameObject* b = baffle.get()) b->SetActive(layer == 1);
  // The game manager's multiplier is this same formula over the saved payout upgrade; reading it
  // here keeps a layer label right even while no level is in play (a tool or a test).
  float F = BalanceLevelFraction(GameSaveData::PlayerSaver::GetBalanceLevel());
  LayerLabels labels = LayerLabelTexts(F, layer, topLayer);
  if (engine::TextLabel3D* cur = curLayer.get()) cur->SetText(labels.curLayer);
  if (engine::TextLabel3D* last = lastLayer.get()) last->SetText(labels.lastLayer);
}

}  // namespace brick

ENGINE_REGISTER_COMPONENT(brick::EndLayer, "EndLayer", [](engine::FieldSet<brick::EndLayer>& f) {
  f.Field("baffle", &brick::EndLayer::baffle);
  f.Field("curLayer", &brick::EndLayer::curLayer);
  f.Field("lastLayer", &brick::EndLayer::lastLayer);
});
