/*
 * Turns opening the chest into one animator flag and one sound, using the animator that the
 * template sets.
 */
#include "game/chest.h"

#include "services/audio_const.h"
#include "services/audio_mgr.h"

#include "platform/anim/animator.h"
#include "platform/log/log.h"
#include "platform/resources/field_set.h"
#include "platform/scene/game_object.h"

namespace brick {

void Chest::Open() {
  engine::Animator* a = animator.get();
  // Returning here also skips the sound, so a chest without an animator stays silent.
  if (!a) {
    engine::log::Error("Chest ", gameObject().name(), " has no animator to open");
    return;
  }
  a->SetBool(kOpenParameter, true);
  AudioMgr::PlayEffect(AudioConst::AudioChest);
}

void Chest::Describe(engine::FieldSet<Chest>& f) {
  f.Field("animator", &Chest::animator);
}

}  // namespace brick
