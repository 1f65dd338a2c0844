/*
 * Builds and drives the small game that the screen tests run in. The constructor registers the
 * scripted SDKs and writes the courses and templates, so it has to come before Start, which adds
 * the managers and steps frames until the advertisements are loaded. After that the helpers find
 * screens through the UIMgr singleton, press their buttons and end runs. SDK events are raised
 * first and handled in a following frame, which is why several helpers finish with Frame.
 */
#include "ui/screen_world.h"

#include "ads/ad_mgr.h"
#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/context/engine_context.h"
#include "platform/resources/resources.h"
#include "platform/sdk/sdk_services.h"
#include "platform/widgets/button.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/text.h"
#include "player/player.h"
#include "services/audio_mgr.h"
#include "ui/game_ui.h"
#include "ui/test_assets.h"

#include <gtest/gtest.h>

namespace brick::testing {
namespace {

using GameSaveData::PlayerSaver;

constexpr int kLevelCount = 3;
// Start makes the clips with this length and Silence advances the mixer by it, so a longer clip
// made elsewhere would outlast Silence.
constexpr double kClipSeconds = 0.1;

}  // namespace

// The map is sorted by name, so the line does not depend on insertion order: b=2 and a=1 on event
// X give "event X a=1 b=2".
void RecordingAnalytics::OnEvent(std::string_view id,
                                 const std::map<std::string, std::string>& parameters) {
  std::string line = "event " + std::string(id);
  for (const auto& [name, value] : parameters) line += " " + name + "=" + value;
  lines.push_back(line);
}

// Words {5, 9} draw 5, 9, 9 and so on, because the index is clamped to the last word; an empty
// list draws 0.
uint32_t ScriptedRandom::NextU32() {
  if (words_.empty()) return 0;
  uint32_t word = words_[std::min(next_, words_.size() - 1)];
  ++next_;
  return word;
}

// Expects a value from 0 to 1, and below 1 when `above` is set, since no draw exceeds 1. For 0 it
// returns word 0, or 256 (1 << 8) with `above`.
uint32_t ScriptedRandom::WordNear(float value, bool above) {
  // Value() is the top 24 bits over 2^24 - 1.
  constexpr uint32_t kTop = 16777215u;
  auto valueOf = [](uint32_t bits) { return static_cast<float>(bits) / 16777215.0f; };
  // Only a first guess: float rounding can leave it a step off, so the loops below correct it with
  // the same division that Value() uses.
  uint32_t bits = static_cast<uint32_t>(value * static_cast<float>(kTop));
  while (bits > 0 && valueOf(bits) > value) --bits;
  while (bits < kTop && valueOf(bits + 1) <= value) ++bits;
  if (above) ++bits;
  return bits << 8;
}

ScreenWorld::ScreenWorld() {
  engine::SdkServices::UseAds(ads_);
  engine::SdkServices::UseAnalytics(analytics_);
  // The bound is inclusive, so courses 0 to 3 are written.
  for (int n = 0; n <= kLevelCount; ++n)
    world_.WriteCourse(n, {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, kTowerLayers);
  for (const char* screen : {"GameUI", "StartUI", "BalanceUI"}) {
    std::string file = std::string("UI/") + screen + ".json";
    world_.Write(file, ReadGameAsset(file));
  }
  for (const char* screen : {"SettingUI", "StoreUI"})
    world_.Write(std::string("UI/") + screen + ".json", "{}");
}

// The SDK services outlive this object, so its scripted SDKs are withdrawn before another test
// runs.
ScreenWorld::~ScreenWorld() {
  engine::SdkServices::UseAds(nullptr);
  engine::SdkServices::UseAnalytics(nullptr);
}

void ScreenWorld::Start() {
  if (!world_.Start(kLevelCount)) return;
  engine::Scene& s = scene();
  // The level fixture's canvas is a plain object; a real one lays the screens out in pixels.
  s.Find("Canvas")->AddComponent<engine::Canvas>();
  AudioMgr* sound = s.CreateObject("AudioMgr")->AddComponent<AudioMgr>();
  sound->audioClips = EffectTestClips(kClipSeconds);
  s.CreateObject("AdMgr")->AddComponent<AdMgr>();
  // Gives the new managers a frame before the SDK reports that it is initialised; the next Frame
  // handles that report, and only then are the ads loaded.
  Frame();
  ads_->CompleteInitialization();
  Frame();
  LoadAds();
  Silence();
}

GameMgr& ScreenWorld::game() {
  return *GameMgr::Instance();
}

void ScreenWorld::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

GameUI& ScreenWorld::Hud() {
  return *Screen<GameUI>("GameUI");
}

bool ScreenWorld::IsOpen(std::string_view name) const {
  return UIMgr::Instance().HasUI(name);
}

std::vector<std::string> ScreenWorld::OpenScreens() const {
  std::vector<std::string> names;
  for (const UIMgr::Unit& unit : UIMgr::Instance().units())
    if (unit.ui) names.push_back(unit.name);
  return names;
}

// Presses the first button whose handler name matches, and reports a test failure if the screen or
// button is missing.
bool ScreenWorld::Click(std::string_view screen, std::string_view handler) {
  engine::GameObject* root = UIMgr::Instance().FindUI(screen);
  if (!root) {
    ADD_FAILURE() << "screen " << screen << " is not open";
    return false;
  }
  std::vector<engine::Button*> buttons;
  root->GetComponentsInChildren(buttons, true);
  for (engine::Button* button : buttons) {
    if (button->onClickHandler != handler) continue;
    button->Click();
    return true;
  }
  ADD_FAILURE() << "screen " << screen << " has no button bound to " << handler;
  return false;
}

// Null when the screen is closed, the path leads nowhere, or the node has no Text.
engine::Text* ScreenWorld::TextAt(std::string_view screen, std::string_view path) const {
  engine::GameObject* root = UIMgr::Instance().FindUI(screen);
  engine::GameObject* node = root ? root->FindChild(path) : nullptr;
  return node ? node->GetComponent<engine::Text>() : nullptr;
}

void ScreenWorld::EndRun(int layer, int score) {
  Click("StartUI", "OnTapStartClick");
  Frame();
  Silence();
  // The outcome is set before SaveWin and the result screen run, as both come after it: layer 3 is
  // a win with runFlower 3, layer 0 a loss.
  GameMgr& g = game();
  g.isOver = true;
  g.isWin = layer > 0;
  g.runFlower = layer;
  g.player->score = score;
  // As the finish contact does: the win is saved whole before the result screen opens.
  if (g.isWin) Player::InPlay(g)->SaveWin(g);
  UIMgr::Instance().Push("BalanceUI");
  Frame();
}

engine::ScriptedRewardedAd& ScreenWorld::TrebleAd() {
  return dynamic_cast<engine::ScriptedRewardedAd&>(*AdMgr::Instance()->rewardedAds()[1]);
}

engine::ScriptedInterstitialAd& ScreenWorld::Interstitial() {
  return dynamic_cast<engine::ScriptedInterstitialAd&>(*AdMgr::Instance()->interstitialAd());
}

void ScreenWorld::LoadAds() {
  for (const auto& ad : AdMgr::Instance()->rewardedAds())
    if (!ad->IsLoaded()) dynamic_cast<engine::ScriptedRewardedAd&>(*ad).RaiseLoaded();
  if (!Interstitial().IsLoaded()) Interstitial().RaiseLoaded();
  Frame();
}

std::vector<std::string> ScreenWorld::ScreenProblems(const engine::CaptureSink& log) {
  std::vector<std::string> problems;
  for (const engine::CaptureSink::Line& line : log.lines()) {
    if (line.level == engine::LogLevel::Info) continue;
    // A line naming several sources, such as "UI/" and "GameUI", is added once because of the
    // break.
    for (const char* source :
         {"UI/", "Button", "UIMgr", "GameUI", "StartUI", "BalanceUI", "AudioMgr"})
      if (line.message.find(source) != std::string::npos) {
        problems.push_back(line.message);
        break;
      }
  }
  return problems;
}

void ScreenWorld::Silence() {
  // The cast drops a fraction of a sample, so one more is added to get past the end of the clips.
  engine::CurrentContext().mixer().Advance(
      static_cast<size_t>(kClipSeconds * engine::AudioClip::kSampleRate) + 1);
}

std::vector<std::string> ScreenWorld::PlayingClips() const {
  std::vector<std::string> names;
  for (engine::AudioSource* voice : AudioMgr::Instance()->voices())
    if (voice->isPlaying()) names.push_back(voice->clip->name);
  return names;
}

}  // namespace brick::testing
