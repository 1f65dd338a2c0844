#include "game/end_layer.h"

#include "data/economy.h"
#include "data/player_saver.h"
#include "game/level_math.h"
#include "platform/render/text_label_3d.h"
#include "platform/resources/field_set.h"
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

void EndLayer::Describe(engine::FieldSet<EndLayer>& f) {
  f.Field("baffle", &EndLayer::baffle);
  f.Field("curLayer", &EndLayer::curLayer);
  f.Field("lastLayer", &EndLayer::lastLayer);
}

}  // namespace brick
