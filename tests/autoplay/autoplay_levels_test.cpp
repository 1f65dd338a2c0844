// The bot on the game's real levels: it wins every level template, and brickrun's autoplay wins
// thirteen levels in a row from a fresh install.
#include "app/run_command.h"
#include "autoplay/autoplay_bot.h"

#include "data/fresh_save.h"
#include "data/global.h"
#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "game/game_session.h"
#include "platform/resources/resources.h"
#include "platform/sdk/temp_folder.h"
#include "services/ui_mgr.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace brick::autoplay {
namespace {

using brick::testing::RunCommand;

using GameSaveData::PlayerSaver;

constexpr float kDt = 1.0f / 60.0f;
constexpr long kFrameLimit = 60 * 300;

class AutoplayEveryLevel : public FreshSave, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    bound_.reset();
    session_.reset();
    UIMgr::ResetInstance();
    FreshSave::TearDown();
  }
  std::unique_ptr<GameSession> session_;
  std::optional<engine::ContextBinding> bound_;
};

TEST_P(AutoplayEveryLevel, TheBotWinsItFromTheStart) {
  const int number = GetParam();
  if (!engine::Resources::LoadTemplate("Level/" + std::to_string(number)))
    GTEST_SKIP() << "Level/" << number << " is not among the assets";
  session_ = GameSession::Start({});
  ASSERT_TRUE(session_);
  bound_.emplace(session_->context());
  GameMgr* gm = GameMgr::Instance();
  ASSERT_TRUE(gm);
  if (number > gm->levelCount)
    GTEST_SKIP() << "the main scene plays templates 0 to " << gm->levelCount << " only";
  // Level number n + 1 is built from template n, for every n up to levelCount.
  PlayerSaver::SetLevelId(number + 1);
  gm->CreateGame();
  ASSERT_EQ(gm->levelTemplate(), number);

  AutoplayBot bot;
  std::optional<RunRecord> run = PlayRun(*session_, bot, kDt, kFrameLimit);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->levelTemplate, number);
  EXPECT_TRUE(run->won);
  EXPECT_GE(run->layer, 1);
  EXPECT_LE(run->layer, run->endFlower);
  EXPECT_EQ(PlayerSaver::GetLevelId(), number + 2);
}

INSTANTIATE_TEST_SUITE_P(Templates, AutoplayEveryLevel, ::testing::Range(0, 13));

TEST(AutoplayCommand, WinsThirteenLevelsInARowOnAFreshSave) {
  if (!engine::Resources::LoadTemplate("Level/0")) GTEST_SKIP() << "no levels among the assets";
  engine::TempFolder folder;
  std::filesystem::path log = folder.path() / "stderr.txt";
  std::string out;
  int code =
      RunCommand(std::string(BRICKRUN_EXE) + " --headless --autoplay --levels 13 --json" +
                     " --data-dir " + (folder.path() / "data").string() + " 2>" + log.string(),
                 out);
  std::stringstream errors;
  errors << std::ifstream(log).rdbuf();
  EXPECT_EQ(code, 0) << errors.str();

  std::vector<nlohmann::json> runs;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) runs.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(runs.size(), 13u) << out << errors.str();
  int coins = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(runs[i].dump());
    EXPECT_EQ(runs[i]["level"], static_cast<int>(i) + 1);
    EXPECT_EQ(runs[i]["result"], "won");
    EXPECT_GE(runs[i]["layer"].get<int>(), 1);
    EXPECT_LE(runs[i]["layer"], runs[i]["endFlower"]);
    EXPECT_GT(runs[i]["frames"].get<long>(), 0);
    EXPECT_GE(runs[i]["coins"].get<int>(), coins);  // saved coins only grow over won runs
    coins = runs[i]["coins"].get<int>();
  }
}

}  // namespace
}  // namespace brick::autoplay

namespace brick::autoplay {
namespace {

// With the store visit the bot opens the store before each run, draws a skin once the coins
// cover the price (300 for the second skin, after three levels), closes it, and still wins.
class AutoplayStore : public FreshSave {};

TEST_F(AutoplayStore, BotVisitsTheStoreAndDrawsWhenItCanAffordIt) {
  if (!engine::Resources::LoadTemplate("Level/3")) GTEST_SKIP() << "no levels among the assets";
  std::unique_ptr<GameSession> session = GameSession::Start({});
  ASSERT_TRUE(session);
  std::optional<engine::ContextBinding> bound(std::in_place, session->context());
  BotSettings settings;
  settings.visitStore = true;
  AutoplayBot bot(settings);
  for (int level = 1; level <= 4; ++level) {
    std::optional<RunRecord> run = PlayRun(*session, bot, kDt, kFrameLimit, nullptr);
    ASSERT_TRUE(run) << "level " << level;
    EXPECT_TRUE(run->won) << "level " << level;
  }
  EXPECT_EQ(PlayerSaver::GetCoinBuy(), 1);
  EXPECT_EQ(Global::Instance().OwnSkinCount(), 2);
  EXPECT_NE(Global::Instance().curSkin, 0);
  EXPECT_FALSE(UIMgr::Instance().HasUI("StoreUI"));
  bound.reset();
  session.reset();
  UIMgr::ResetInstance();
}

}  // namespace
}  // namespace brick::autoplay
