// Two games in one process, stepped in turns, each on a data folder of its own: neither sees the
// other's saves, sounds, loaded content or screens.
#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "game/game_session.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/sdk/temp_folder.h"
#include "services/audio_const.h"
#include "services/audio_mgr.h"
#include "services/ui_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;

constexpr float kDt = 1.0f / 60.0f;
// A template the start-up does not load: only opening the store does.
constexpr const char* kStoreScreen = "UI/StoreUI";

// Static accessors such as PlayerSaver, AudioMgr::Instance and UIMgr::Instance act on the session
// that is bound at the moment. The tests therefore keep each `bound` in a block of its own, which
// ends before the other game is bound or stepped.
class TwoSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    // After a skip a_ and b_ are still null; TearDown runs all the same, and resetting a null
    // pointer does nothing.
    if (!engine::Resources::LoadTemplate("Level/0")) GTEST_SKIP() << "no levels among the assets";
    a_ = Start(folderA_);
    b_ = Start(folderB_);
    ASSERT_TRUE(a_);
    ASSERT_TRUE(b_);
    // Thirty frames are half a second of play, run before a test looks at either game.
    StepBoth(30);
  }
  void TearDown() override {
    a_.reset();
    b_.reset();
  }

  static std::unique_ptr<GameSession> Start(const engine::TempFolder& folder) {
    GameSession::Settings settings;
    settings.dataFolder = folder.path();
    return GameSession::Start(settings);
  }
  // Alternates frame by frame, so state that one game's step left behind in the process would meet
  // the other's next step.
  void StepBoth(int frames) {
    for (int i = 0; i < frames; ++i) {
      a_->Step(kDt);
      b_->Step(kDt);
    }
  }
  // The sound player's effect voices that are playing, in `session`.
  static int PlayingEffects(GameSession& session) {
    auto bound = session.Bind();
    AudioMgr* sound = AudioMgr::Instance();
    // -1 keeps a game without a sound player from passing as one with no voice playing.
    if (!sound) return -1;
    std::vector<engine::AudioSource*> voices = sound->voices();
    return static_cast<int>(
        std::count_if(voices.begin(), voices.end(), [](auto* v) { return v->isPlaying(); }));
  }
  // Looks the path up in the session's own context, so it needs no binding, and it does not load
  // the template it asks about.
  static bool Cached(GameSession& session, const char* path) {
    return session.context().resources().templates.count(path) > 0;
  }

  engine::ScopedLogCapture log_;  // both games log up to it
  // Members are destroyed in reverse order, so the folders outlive the sessions that keep their
  // data in them.
  engine::TempFolder folderA_, folderB_;
  std::unique_ptr<GameSession> a_, b_;
};

TEST_F(TwoSessions, ACoinSavedInOneIsNotReadInTheOther) {
  {
    auto bound = a_->Bind();
    PlayerSaver::SetCoin(4321);
    EXPECT_EQ(PlayerSaver::GetCoin(), 4321);
  }
  // Both games step between the write in one and the read in the other, so a value carried over
  // during a step would show too.
  StepBoth(5);
  {
    auto bound = b_->Bind();
    EXPECT_NE(PlayerSaver::GetCoin(), 4321) << "from the game's saver";
    EXPECT_NE(engine::Prefs::Current().GetInt(PlayerSaver::kCoinKey, -1), 4321) << "from the store";
    // A different value in the second game tests the other direction: the first must still read
    // 4321 afterwards.
    PlayerSaver::SetCoin(17);
  }
  {
    auto bound = a_->Bind();
    EXPECT_EQ(PlayerSaver::GetCoin(), 4321);
  }
  // And on disk: each folder holds its own game's coins.
  a_.reset();
  b_.reset();
  // Both sessions have ended by now, so this reads what they left on disk. The default of -1 tells
  // a missing key from a saved amount.
  EXPECT_EQ(engine::PreferenceStore::OpenInFolder(folderA_.path(), engine::PrefAccess::Read)
                ->GetInt(PlayerSaver::kCoinKey, -1),
            4321);
  EXPECT_EQ(engine::PreferenceStore::OpenInFolder(folderB_.path(), engine::PrefAccess::Read)
                ->GetInt(PlayerSaver::kCoinKey, -1),
            17);
}

TEST_F(TwoSessions, AnEffectPlayedInOneIsHeardOnlyThereAndAdvancesOnlyWithItsSteps) {
  ASSERT_EQ(PlayingEffects(*a_), 0);
  ASSERT_EQ(PlayingEffects(*b_), 0);
  // The mixer may already be playing other voices, so the later check compares with this count and
  // not with zero.
  size_t mixedInB = b_->context().mixer().playingCount();
  {
    auto bound = a_->Bind();
    AudioMgr::PlayEffect(AudioConst::AudioWin);
  }
  EXPECT_EQ(PlayingEffects(*a_), 1);
  EXPECT_EQ(PlayingEffects(*b_), 0);
  EXPECT_EQ(b_->context().mixer().playingCount(), mixedInB) << "B's mixer has no new voice";

  engine::AudioSource* voice = nullptr;
  {
    auto bound = a_->Bind();
    // Exactly one effect voice is playing, as checked above, so the loop can end on no other.
    for (engine::AudioSource* v : AudioMgr::Instance()->voices())
      if (v->isPlaying()) voice = v;
  }
  ASSERT_NE(voice, nullptr);
  const double started = voice->time();
  b_->Step(kDt);
  EXPECT_EQ(voice->time(), started) << "the other game's step does not move this game's sound";
  a_->Step(kDt);
  // One step is 44100 / 60 = 735 samples at 44.1 kHz; the tolerance is a single sample.
  EXPECT_NEAR(voice->time(), started + kDt, 1.0 / 44100.0) << "its own step does";
}

TEST_F(TwoSessions, ATemplateLoadedOrUnloadedInOneIsNotInTheOthersCache) {
  // Neither game may hold the template yet, or the checks after the push would prove nothing.
  ASSERT_FALSE(Cached(*a_, kStoreScreen));
  ASSERT_FALSE(Cached(*b_, kStoreScreen));
  {
    auto bound = a_->Bind();
    ASSERT_TRUE(UIMgr::Instance().Push("StoreUI"));
  }
  StepBoth(2);
  EXPECT_TRUE(Cached(*a_, kStoreScreen));
  EXPECT_FALSE(Cached(*b_, kStoreScreen));
  {
    auto bound = b_->Bind();
    EXPECT_FALSE(UIMgr::Instance().HasUI("StoreUI")) << "nor on its screen stack";
    // Gives the second game an entry of its own before the first unloads the same path; without it
    // the last check could not tell the caches apart.
    ASSERT_TRUE(engine::Resources::LoadTemplate(kStoreScreen));
  }
  {
    auto bound = a_->Bind();
    engine::Resources::UnloadTemplate(kStoreScreen);
  }
  EXPECT_FALSE(Cached(*a_, kStoreScreen));
  EXPECT_TRUE(Cached(*b_, kStoreScreen)) << "unloading in one game keeps the other's";
}

// The pointers are compared after the bindings have ended, which works because both sessions live
// until TearDown. The scene checks tie each manager to its own session, beyond the two merely
// being different.
TEST_F(TwoSessions, EachHasAGameManagerOfItsOwn) {
  GameMgr* inA = nullptr;
  GameMgr* inB = nullptr;
  {
    auto bound = a_->Bind();
    inA = GameMgr::Instance();
  }
  {
    auto bound = b_->Bind();
    inB = GameMgr::Instance();
  }
  ASSERT_NE(inA, nullptr);
  ASSERT_NE(inB, nullptr);
  EXPECT_NE(inA, inB);
  EXPECT_EQ(&inA->scene(), &a_->scene());
  EXPECT_EQ(&inB->scene(), &b_->scene());
}

}  // namespace
}  // namespace brick
