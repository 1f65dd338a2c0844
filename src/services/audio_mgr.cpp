#include "services/audio_mgr.h"

#include "data/setting_saver.h"
#include "platform/audio/audio_clip_field.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/resources/component_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace brick {
namespace {

engine::Ref<AudioMgr>& InstanceSlot() {
  static engine::Ref<AudioMgr> instance;
  return instance;
}

}  // namespace

AudioMgr* AudioMgr::Instance() {
  return InstanceSlot().get();
}

void AudioMgr::Awake() {
  InstanceSlot().reset(this);
}

void AudioMgr::OnDestroy() {
  engine::Ref<AudioMgr>& instance = InstanceSlot();
  if (instance.get() == this) instance.reset();
}

void AudioMgr::PlayEffect(int effectId) {
  if (!GameSaveData::SettingSaver::IsAudioOpen()) return;
  AudioMgr* mgr = Instance();
  if (!mgr) {
    engine::log::Error("AudioMgr.PlayEffect: no sound player in the scene");
    return;
  }
  if (effectId < 0 || static_cast<size_t>(effectId) >= mgr->audioClips.size()) {
    engine::log::Error("AudioMgr.PlayEffect: no clip for effect ", effectId, " (audioClips holds ",
                       mgr->audioClips.size(), ")");
    return;
  }
  mgr->PlayOnVoice(mgr->audioClips[static_cast<size_t>(effectId)]);
}

void AudioMgr::Play(const std::shared_ptr<const engine::AudioClip>& ac) {
  AudioMgr* mgr = Instance();
  if (!mgr) {
    engine::log::Error("AudioMgr.Play: no sound player in the scene");
    return;
  }
  mgr->PlayOnVoice(ac);
}

std::vector<engine::AudioSource*> AudioMgr::voices() const {
  return gameObject().GetComponents<engine::AudioSource>();
}

void AudioMgr::PlayOnVoice(const std::shared_ptr<const engine::AudioClip>& ac) {
  if (!ac) return;
  // Voices of an inactive object cannot play; adding more would only grow the pool.
  if (!gameObject().activeInHierarchy()) {
    engine::log::Warning("AudioMgr: the sound player's object is inactive; ", ac->name,
                         " is not played");
    return;
  }
  engine::AudioSource& voice = FreeVoice();
  voice.loop = false;
  voice.clip = ac;
  voice.Play();
}

engine::AudioSource& AudioMgr::FreeVoice() {
  for (engine::AudioSource* voice : voices())
    if (voice->isActiveAndEnabled() && !voice->isPlaying()) return *voice;
  return *gameObject().AddComponent<engine::AudioSource>();
}

}  // namespace brick

ENGINE_REGISTER_COMPONENT(brick::AudioMgr, "AudioMgr", [](engine::FieldSet<brick::AudioMgr>& f) {
  f.Field("audioClips", &brick::AudioMgr::audioClips);
});
