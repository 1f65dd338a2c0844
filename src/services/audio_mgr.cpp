/*
 * Plays effects on a pool of audio sources and keeps one looping music voice beneath them. Awake
 * registers the component in the context's slot, where the static calls find it, and builds the
 * music voice. PlayLay turns the time between lays into a pitch and goes on through PlayEffect,
 * which checks the sound setting, to PlayOnVoice, which picks a voice. Update polls the same pool
 * and steers the music's volume by it, so an effect never has to notify the music.
 */
#include "services/audio_mgr.h"

#include "data/setting_saver.h"
#include "platform/audio/audio_clip_field.h"
#include "platform/audio/audio_source.h"
#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/resources/field_set.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "services/audio_const.h"

#include <algorithm>
#include <cmath>

namespace brick {
namespace {

engine::Ref<AudioMgr>& InstanceSlot() {
  // One per game: the slot lives in the bound engine context.
  return engine::CurrentContext().Slot<engine::Ref<AudioMgr>>();
}

// Semitones of the major scale's steps, then the octave; a run climbs two octaves at most.
constexpr int kScale[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kScaleSteps = 7;
constexpr int kLayRunTop = 2 * kScaleSteps;

// value moved toward target by at most maxStep.
float MoveToward(float value, float target, float maxStep) {
  if (value < target) return std::min(target, value + maxStep);
  return std::max(target, value - maxStep);
}

}  // namespace

AudioMgr* AudioMgr::Instance() {
  return InstanceSlot().get();
}

void AudioMgr::Awake() {
  InstanceSlot().reset(this);
  // The child object keeps this source out of voices(), which reads the sound player's own object.
  // In that list the music would count as a playing effect and duck itself.
  engine::GameObject* holder = scene().CreateObject("Music", &gameObject());
  engine::AudioSource* voice = holder->AddComponent<engine::AudioSource>();
  voice->loop = true;
  _musicVoice.reset(voice);
}

void AudioMgr::Update() {
  engine::AudioSource* voice = _musicVoice.get();
  if (!voice) return;
  FollowSoundSetting(*voice);
  float target = AnyEffectPlaying() ? musicVolume * duckShare : musicVolume;
  // The rate covers the range from 0 to musicVolume in duckSeconds. With the defaults that is 0.5
  // / 0.15, about 3.33 per second, so a fade-in takes 0.15 s and the duck from 0.5 to 0.225 about
  // 0.08 s. A duckSeconds of 0 would divide by zero, so a huge rate makes the change in one step
  // instead.
  float rate = duckSeconds > 0.0f ? musicVolume / duckSeconds : 1.0e9f;
  voice->volume = MoveToward(voice->volume, target, rate * scene().time().deltaTime());
}

void AudioMgr::FollowSoundSetting(engine::AudioSource& voice) const {
  bool wanted = music && GameSaveData::SettingSaver::IsAudioOpen();
  // Acts only when the wanted and actual states differ, so a playing track is not restarted every
  // frame.
  if (wanted == voice.isPlaying()) return;
  if (!wanted) {
    voice.Stop();
    return;
  }
  voice.clip = music;
  voice.volume = 0.0f;  // fades in from the start, so it never starts on a click
  voice.Play();
}

bool AudioMgr::AnyEffectPlaying() const {
  for (engine::AudioSource* voice : voices())
    if (voice->isPlaying()) return true;
  return false;
}

void AudioMgr::OnDestroy() {
  engine::Ref<AudioMgr>& instance = InstanceSlot();
  // A newer sound player may have taken the slot in its Awake, so only the one still registered
  // clears it.
  if (instance.get() == this) instance.reset();
}

void AudioMgr::PlayEffect(int effectId, float pitch) {
  // Comes before the lookup, so with sound off a missing player or clip is not logged.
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
  mgr->PlayOnVoice(mgr->audioClips[static_cast<size_t>(effectId)], pitch);
}

void AudioMgr::PlayLay() {
  AudioMgr* mgr = Instance();
  if (!mgr) {
    engine::log::Error("AudioMgr.PlayLay: no sound player in the scene");
    return;
  }
  // The run is counted whether or not sound is on, so switching it on mid-run joins the run.
  double now = mgr->scene().time().time();
  // A gap of exactly layRunGap still continues the run. _lastLayTime starts far in the past, so
  // the first lay begins at run 0.
  bool continues = now - mgr->_lastLayTime <= static_cast<double>(mgr->layRunGap);
  mgr->_layRun = continues ? mgr->_layRun + 1 : 0;
  mgr->_lastLayTime = now;
  PlayEffect(AudioConst::AudioLay, LayPitch(mgr->_layRun));
}

// Each seven steps add an octave and the remainder picks the scale note. Run 9 gives 12 * 1 +
// kScale[2] = 16 semitones, a pitch of about 2.52; run 14 and beyond stay at 24 semitones, a pitch
// of 4.
float AudioMgr::LayPitch(int run) {
  int step = std::clamp(run, 0, kLayRunTop);
  int semitones = 12 * (step / kScaleSteps) + kScale[step % kScaleSteps];
  return std::exp2(static_cast<float>(semitones) / 12.0f);
}

void AudioMgr::Play(const std::shared_ptr<const engine::AudioClip>& ac) {
  AudioMgr* mgr = Instance();
  if (!mgr) {
    engine::log::Error("AudioMgr.Play: no sound player in the scene");
    return;
  }
  mgr->PlayOnVoice(ac, 1.0f);
}

std::vector<engine::AudioSource*> AudioMgr::voices() const {
  return gameObject().GetComponents<engine::AudioSource>();
}

void AudioMgr::PlayOnVoice(const std::shared_ptr<const engine::AudioClip>& ac, float pitch) {
  if (!ac) return;
  // Voices of an inactive object cannot play; adding more would only grow the pool.
  if (!gameObject().activeInHierarchy()) {
    engine::log::Warning("AudioMgr: the sound player's object is inactive; ", ac->name,
                         " is not played");
    return;
  }
  engine::AudioSource& voice = FreeVoice();
  // Loop, clip and pitch are set on every play because a reused voice still holds its previous
  // values. A voice left looping would never become free again.
  voice.loop = false;
  voice.clip = ac;
  voice.pitch = pitch;
  voice.Play();
}

engine::AudioSource& AudioMgr::FreeVoice() {
  for (engine::AudioSource* voice : voices())
    if (voice->isActiveAndEnabled() && !voice->isPlaying()) return *voice;
  return *gameObject().AddComponent<engine::AudioSource>();
}

void AudioMgr::Describe(engine::FieldSet<AudioMgr>& f) {
  f.Field("audioClips", &AudioMgr::audioClips);
  f.Field("music", &AudioMgr::music);
  f.Field("musicVolume", &AudioMgr::musicVolume);
  f.Field("duckShare", &AudioMgr::duckShare);
  f.Field("duckSeconds", &AudioMgr::duckSeconds);
  f.Field("layRunGap", &AudioMgr::layRunGap);
}

}  // namespace brick
