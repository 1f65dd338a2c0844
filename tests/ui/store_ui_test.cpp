/*
 * Tests the store from opening to closing: its two pages, the centring of lists, coin draws,
 * advertisement draws and the reveal that follows a win. StoreWorld writes a small game to
 * temporary assets, loads it as a real scene and puts scripted advertisements, analytics and
 * random numbers in place of the outside world. Time moves only when a test steps frames, so
 * delays and tweens can be checked to the frame. A typical test sets coins and owned items, opens
 * the store through the start screen, presses something, and compares the saved data, the widgets
 * and the sent events. Saved data changes at the press, while centring, the runner's model and the
 * reveal need further frames.
 */
#include "ui/store_ui.h"

#include "ads/ad_mgr.h"
#include "data/global.h"
#include "data/main_const.h"
#include "data/player_saver.h"
#include "game/camera_ctrl.h"
#include "game/game_mgr.h"
#include "game/level_fixture.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/render/mesh_filter.h"
#include "platform/resources/main_scene.h"
#include "platform/scene/scene.h"
#include "platform/sdk/scripted_ad_sdk.h"
#include "platform/sdk/sdk_services.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/text.h"
#include "player/character.h"
#include "player/player.h"
#include "services/audio_mgr.h"
#include "services/ui_mgr.h"
#include "ui/game_ui.h"
#include "ui/screen_world.h"
#include "ui/start_ui.h"
#include "ui/store_anim_ctrl.h"
#include "ui/test_assets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brick {
namespace {

using engine::LogLevel;
using GameSaveData::PlayerSaver;
using Lines = std::vector<std::string>;
using testing::EffectTestClips;
using testing::ReadGameAsset;
using testing::RecordingAnalytics;
using testing::ScriptedRandom;

constexpr float kFrame = 0.02f;
// Has to agree with the levelCount written into the scene below.
constexpr int kLevels = 2;
// Ids run from 0 to 23 for skins and brick styles alike, and id 0 is owned from the start.
constexpr int kItems = 24;
constexpr double kClipSeconds = 0.05;
// Frames of kFrame that cover the longest centring (1 s) and the closing clip.
constexpr int kSecond = 50;

// Builds the inside of a JSON array, without its brackets: "Mesh/Brick" gives "Mesh/Brick0",
// "Mesh/Brick1" and so on up to 23. The separator depends on i being non-zero, so no comma
// precedes the first entry.
std::string StyleList(const char* folder) {
  std::string list;
  for (int i = 0; i < kItems; ++i)
    list += (i ? ", \"" : "\"") + std::string(folder) + std::to_string(i) + "\"";
  return list;
}

// The game on short courses with loose bricks, with all 24 skins (models that only carry their
// name) and brick styles, the HUD and start screen components, the game's own store template, a
// sound player, an ad manager over a scripted SDK and a recording analytics SDK, on a
// 1080 x 1920 screen. Saved progress starts fresh.
class StoreWorld {
 public:
  // Only writes assets and installs the SDKs; the scene is built later by Start, when all the
  // files it loads exist.
  StoreWorld() {
    engine::SdkServices::UseAds(ads_);
    engine::SdkServices::UseAnalytics(analytics_);
    // The bound is inclusive, so courses 0, 1 and 2 are written.
    for (int n = 0; n <= kLevels; ++n)
      level_.WriteCourse(n, {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, 3, {{0, 0.5f, 3}, {0, 0.5f, 6}});
    for (int i = 0; i < kItems; ++i) {
      std::string n = std::to_string(i);
      level_.Write("Mesh/Brick" + n + ".json",
                   R"({"parts": [{"shape": "box", "size": [1, 0.3, 0.5]}]})");
      // The red part rises with the index, from 0 for style 0 to 23/24 for the last, so the
      // materials differ from one another.
      level_.Write("Material/Brick" + n + ".json",
                   "{\"color\": [" + std::to_string(i / 24.0) + ", 0, 0]}");
      level_.Write(
          "character/" + std::string(MainConst::SkinNames[static_cast<size_t>(i)]) + ".json",
          R"({"components": [{"type": "Character"}]})");
    }
    level_.Write("Player/Runner.json", R"({"components": [{"type": "Player", "cameraPoint": "Eye"}],
        "children": [{"name": "Eye", "position": [0, 3, -6]}]})");
    level_.Write("UI/GameUI.json", R"({"components": [{"type": "GameUI"}]})");
    // The hint starts inactive, so a test that wants to see it switched off must first switch it
    // on.
    level_.Write("UI/StartUI.json", R"({"components": [{"type": "StartUI", "skinTip": "Tip"}],
        "children": [{"name": "Tip", "active": false, "components": [{"type": "Image"}]}]})");
    // The store's template and animation are the game's own files, so the tests also cover the
    // handler names, item lists and clip length they contain.
    level_.Write("UI/StoreUI.json", ReadGameAsset("UI/StoreUI.json"));
    level_.Write("Anim/StoreUI.json", ReadGameAsset("Anim/StoreUI.json"));
    level_.Write("main.scene.json", R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera"}, {"type": "CameraCtrl"}]},
        {"name": "Main", "components": [{"type": "Main"}]},
        {"name": "GameMgr", "components": [{"type": "GameMgr", "playerPfb": "Player/Runner",
          "brickPfb": "Pieces/Brick", "endLayer": "Tower/Layer", "chestPfb": "Tower/Chest",
          "blockMats": [)" + StyleList("Material/Brick") +
                                        R"(],
          "blockMeshs": [)" + StyleList("Mesh/Brick") +
                                        R"(],
          "skyboxMats": ["Sky/0", "Sky/1", "Sky/2", "Sky/3"], "levelCount": 2}]},
        {"name": "AdMgr", "components": [{"type": "AdMgr"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}]}]})");
  }
  // The scene is destroyed before the SDKs are withdrawn, because its components may still use
  // them while they go.
  ~StoreWorld() {
    scene_.reset();
    engine::SdkServices::UseAds(nullptr);
    engine::SdkServices::UseAnalytics(nullptr);
  }

  // Builds the game and runs its first frame; the rewarded advertisements are loaded.
  void Start() {
    // The steps below depend on each other: the advertisement manager exists once the scene is
    // loaded, its advertisements are there after the SDK's initialisation has been handled, and
    // they can be shown only after they report being loaded. A frame follows each signal because
    // signals are handled in the next frame.
    scene_ = std::make_unique<engine::Scene>();
    scene_->SetScreenSize({1080, 1920});
    ASSERT_TRUE(engine::LoadMainScene(*scene_));
    AudioMgr* sound = scene_->CreateObject("AudioMgr")->AddComponent<AudioMgr>();
    sound->audioClips = EffectTestClips(kClipSeconds);
    Frame();
    ads_->CompleteInitialization();
    Frame();
    // The cast is to a reference, so an advertisement that is not a scripted one throws instead of
    // being skipped.
    for (const auto& ad : AdMgr::Instance()->rewardedAds())
      dynamic_cast<engine::ScriptedRewardedAd&>(*ad).RaiseLoaded();
    Frame();
    // Removes sounds left from starting the game, which would otherwise appear in the first check
    // of playing clips.
    Silence();
  }

  engine::Scene& scene() { return *scene_; }
  GameMgr& game() { return *GameMgr::Instance(); }
  // The custom events sent so far, "event Id Value=V".
  Lines Events() const {
    // Other analytics lines are dropped, so tests can compare the whole list without knowing what
    // else was reported.
    Lines events;
    for (const std::string& line : analytics_->lines)
      if (line.starts_with("event ")) events.push_back(line);
    return events;
  }
  // Slot 0 holds the advertisement for draws. After one has been closed the slot loads a new one,
  // so fetch it again and do not keep the reference across a close.
  engine::ScriptedRewardedAd& DrawAd() {
    return dynamic_cast<engine::ScriptedRewardedAd&>(*AdMgr::Instance()->rewardedAds()[0]);
  }

  void Frame() { scene_->Step(kFrame); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // The next draws pick these words from the scene's random source.
  void ScriptDraws(std::vector<uint32_t> words) {
    // Replaces the source of the whole scene, so call it right before the draw if anything else
    // might take a word first.
    scene_->SetRandom(std::make_unique<ScriptedRandom>(std::move(words)));
  }

  // Opens the store as the start screen's button does and runs the frame it starts in.
  StoreUI& OpenStore() {
    // Needs the start screen to be open, since its own handler is called; the result of the lookup
    // is used unchecked.
    Screen<StartUI>("StartUI")->OnStoreClick();
    Frame();
    return *Screen<StoreUI>("StoreUI");
  }
  // Gives null when the screen is not open or carries no such component.
  template <class T>
  T* Screen(std::string_view name) const {
    engine::GameObject* root = UIMgr::Instance().FindUI(name);
    return root ? root->GetComponent<T>() : nullptr;
  }
  bool IsOpen(std::string_view name) const { return UIMgr::Instance().HasUI(name); }

  // Clicks the store's button bound to `handler`, as a tap does.
  void Click(std::string_view handler) {
    // Covers buttons that are told apart by their handler. Tabs and item cards are reached through
    // the store's own lists in the tests.
    std::vector<engine::Button*> buttons;
    UIMgr::Instance().FindUI("StoreUI")->GetComponentsInChildren(buttons, true);
    for (engine::Button* button : buttons)
      if (button->onClickHandler == handler) return button->Click();
    ADD_FAILURE() << "the store has no button bound to " << handler;
  }

  static void Silence() {
    // Moves the mixer alone and steps no frame, so tweens, delays and the closing animation stay
    // where they were.
    engine::CurrentContext().mixer().Advance(
        static_cast<size_t>(kClipSeconds * engine::AudioClip::kSampleRate) + 1);
  }
  // Names of the clips playing now.
  Lines PlayingClips() const {
    Lines names;
    for (engine::AudioSource* voice : AudioMgr::Instance()->voices())
      if (voice->isPlaying()) names.push_back(voice->clip->name);
    return names;
  }
  // The model the runner shows now.
  std::string RunnerModel() {
    // Returns a name no skin has when the runner carries no model, so the comparison fails
    // readably.
    Character* model = Player::InPlay(game())->_character.get();
    return model ? model->gameObject().name() : "<none>";
  }
  // Whether every brick of the level has brick style `style`'s mesh.
  bool LevelBricksHaveStyle(int style) {
    // A level without bricks gives false, since the loop would otherwise approve it without
    // looking at one. The mesh decides; the material is not compared.
    std::vector<engine::GameObject*> bricks;
    game().FindAllBlock(game().levelObj.get(), bricks);
    if (bricks.empty()) return false;
    for (engine::GameObject* brick : bricks)
      if (brick->GetComponent<engine::MeshFilter>()->mesh !=
          game().blockMeshs[static_cast<size_t>(style)])
        return false;
    return true;
  }

 private:
  testing::LevelFixture level_;
  std::shared_ptr<engine::ScriptedAdSdk> ads_ = std::make_shared<engine::ScriptedAdSdk>();
  std::shared_ptr<RecordingAnalytics> analytics_ = std::make_shared<RecordingAnalytics>();
  // Stays null until Start, so the accessors above may not be used before it.
  std::unique_ptr<engine::Scene> scene_;
};

// An unset reference counts as not shown.
template <class T>
bool Shown(const engine::Ref<T>& widget) {
  return widget && widget->gameObject().activeSelf();
}

// The ids whose widget of `widgets` is shown.
std::vector<int> ShownIds(const std::vector<engine::Ref<engine::Image>>& widgets) {
  // The position in the list is the item's id, so the result can be compared with owned or chosen
  // ids directly.
  std::vector<int> ids;
  for (size_t i = 0; i < widgets.size(); ++i)
    if (Shown(widgets[i])) ids.push_back(static_cast<int>(i));
  return ids;
}

// IdsFrom(1) is 1 to 23, the ids that a fresh save does not own.
std::vector<int> IdsFrom(int first) {
  std::vector<int> ids;
  for (int i = first; i < kItems; ++i) ids.push_back(i);
  return ids;
}

// How far item `id` sits from the middle of its list's window, in screen pixels along x.
float OffCentre(engine::ScrollView& list, engine::RectTransform& item) {
  // Positive means right of the middle. Both points are rectangle centres, so the pivots of the
  // item and the window do not matter.
  return StoreUI::GetWidgetWorldPoint(item).x - StoreUI::GetWidgetWorldPoint(*list.viewRect()).x;
}

class StoreUITest : public ::testing::Test {
 protected:
  // The log is cleared after the start, so the tests' error counts and log searches see just what
  // the store caused.
  void SetUp() override {
    world_.Start();
    log_.sink().Clear();
  }

  Global& owned() { return Global::Instance(); }
  void OwnSkins(const std::vector<int>& ids) {
    for (int id : ids) owned().BuySkin(id);
  }
  // Passing -1 matches no id and therefore buys everything. Buying id 0, which is owned already,
  // does not disturb the count.
  void OwnAllBut(int skin) {
    for (int id = 0; id < kItems; ++id)
      if (id != skin) owned().BuySkin(id);
  }
  std::string Price(StoreUI& store) { return store.drawCoinTxt->text; }
  // Watches the draw advertisement: opened, `rewarded` or not, closed; each event is handled in
  // the frame after it is raised.
  void WatchDrawAd(bool rewarded) {
    // The expected show count of 1 makes this usable for the first showing of an advertisement.
    // Once it returns, the close has been handled but the reward's draw is still pending, so
    // callers who expect a prize must run more frames.
    world_.Click("OnAdClick");
    engine::ScriptedRewardedAd& ad = world_.DrawAd();
    ASSERT_EQ(ad.showCount(), 1);
    ad.RaiseOpening();
    world_.Frame();
    if (rewarded) {
      ad.RaiseUserEarnedReward(1.0, "draw");
      world_.Frame();
    }
    ad.RaiseClosed();
    world_.Frame();
  }

  engine::ScopedLogCapture log_;
  StoreWorld world_;
};

// One skin is owned, so one is chosen, the other 23 are shaded and the price is 300, the lowest
// one.
TEST_F(StoreUITest, FirstOpeningOnAFreshInstallShowsTheSkinPageCentredOnSkinZero) {
  StoreUI& store = world_.OpenStore();

  EXPECT_EQ(store.pageCheck(), 0);
  EXPECT_TRUE(Shown(store.skinScrollRect));
  EXPECT_FALSE(Shown(store.brickScrollRect));
  EXPECT_TRUE(Shown(store.pageCheckBtns[0]));
  EXPECT_FALSE(Shown(store.pageUnCheckBtns[0]));
  EXPECT_FALSE(Shown(store.pageCheckBtns[1]));
  EXPECT_TRUE(Shown(store.pageUnCheckBtns[1]));
  EXPECT_EQ(ShownIds(store.skinChooses), std::vector<int>{0});
  EXPECT_EQ(ShownIds(store.skinShades), IdsFrom(1));
  EXPECT_EQ(Price(store), "300");
  EXPECT_EQ(store.skinScrollRect->normalizedPosition().x, 0.0f) << "item 0 is reached at once";
  EXPECT_EQ(store.skinChooses.size(), 24u);
  EXPECT_EQ(store.brickItems.size(), 24u);
  EXPECT_EQ(log_->Count(LogLevel::Error), 0u);
}

TEST_F(StoreUITest, OpeningCentresTheListOnTheSkinInUse) {
  struct Case {
    int skin;
    float expectedX;  // normalised position reached; negative: the item is centred
  };
  // Skin 12 can be brought to the middle. Skins 1 and 23 lie too close to an end of the list, so
  // the scrolling stops at 0 or 1. Reached positions lie between 0 and 1, which leaves -1 free as
  // the sign for a centred item.
  for (Case c : {Case{12, -1.0f}, Case{23, 1.0f}, Case{1, 0.0f}}) {
    SCOPED_TRACE(c.skin);
    OwnSkins({c.skin});
    owned().UseSkin(c.skin);
    StoreUI& store = world_.OpenStore();
    // A second covers the longest centring, so the position has settled whatever the distance.
    world_.Frames(kSecond);
    engine::ScrollView& list = *store.skinScrollRect;
    if (c.expectedX < 0.0f) {
      EXPECT_NEAR(OffCentre(list, *store.skinItems[static_cast<size_t>(c.skin)]), 0.0f, 0.5f);
    } else {
      EXPECT_FLOAT_EQ(list.normalizedPosition().x, c.expectedX);
    }
    UIMgr::Instance().Pop();
    world_.Frame();
  }
}

TEST_F(StoreUITest, TheBrickTabShowsTheBrickPageCentredOnTheBrickInUse) {
  OwnSkins({4});  // the skin price (800) differs from the brick price
  owned().BuyBrick(13);
  owned().UseBrick(13);
  StoreUI& store = world_.OpenStore();
  EXPECT_EQ(Price(store), "800");

  world_.Silence();
  store.pageUnCheckBtns[1]->Click();
  EXPECT_EQ(world_.PlayingClips(), Lines{"click"});
  EXPECT_TRUE(log_->Has(LogLevel::Info, "OnPageBrickChose:1"));
  EXPECT_EQ(store.pageCheck(), 1);
  EXPECT_FALSE(Shown(store.skinScrollRect));
  EXPECT_TRUE(Shown(store.brickScrollRect));
  EXPECT_TRUE(Shown(store.pageCheckBtns[1]));
  EXPECT_FALSE(Shown(store.pageUnCheckBtns[1]));
  EXPECT_TRUE(Shown(store.pageUnCheckBtns[0]));
  EXPECT_EQ(ShownIds(store.brickChooses), std::vector<int>{13});
  // Style 0 and the bought 13 are owned, which leaves 22 of 24 shaded.
  EXPECT_EQ(ShownIds(store.brickShades).size(), 22u);
  EXPECT_EQ(Price(store), "800") << "two brick styles owned";
  world_.Frames(kSecond);
  EXPECT_NEAR(OffCentre(*store.brickScrollRect, *store.brickItems[13]), 0.0f, 0.5f);

  // The current page's tab only clicks and logs.
  world_.Silence();
  // Kept to show that pressing the current tab starts no new centring: after another second the
  // position must be exactly the same.
  glm::vec2 scrolled = store.brickScrollRect->normalizedPosition();
  store.pageCheckBtns[1]->Click();
  EXPECT_EQ(world_.PlayingClips(), Lines{"click"});
  EXPECT_TRUE(log_->Has(LogLevel::Info, "OnPageSkinChose:1"));
  EXPECT_EQ(store.pageCheck(), 1);
  EXPECT_TRUE(Shown(store.brickScrollRect));
  world_.Frames(kSecond);
  EXPECT_EQ(store.brickScrollRect->normalizedPosition(), scrolled);

  // Back to skins.
  store.pageUnCheckBtns[0]->Click();
  EXPECT_EQ(store.pageCheck(), 0);
  EXPECT_TRUE(Shown(store.skinScrollRect));
  EXPECT_EQ(Price(store), "800");
}

TEST_F(StoreUITest, AShadedItemOnlyClicksAndLogs) {
  StoreUI& store = world_.OpenStore();
  world_.Silence();
  // Skin 3 is not owned in a fresh save, so the press must leave the choice, the saved skin and
  // the runner as they were.
  store.skinItems[3]->gameObject().GetComponent<engine::Button>()->Click();

  EXPECT_EQ(world_.PlayingClips(), Lines{"click"});
  EXPECT_TRUE(log_->Has(LogLevel::Info, "Btn Index:3 Skin:3"));
  EXPECT_EQ(ShownIds(store.skinChooses), std::vector<int>{0});
  EXPECT_EQ(owned().curSkin, 0);
  EXPECT_EQ(PlayerSaver::GetCurSkin(), 0);
  EXPECT_EQ(world_.RunnerModel(), "xiaoji1");
  EXPECT_EQ(log_->Count(LogLevel::Error), 0u) << "nothing is even tried";
}

// The choice and the saved skin are checked straight after the press, the runner's model after one
// more frame.
TEST_F(StoreUITest, AnOwnedSkinGoesIntoUseAtOnce) {
  OwnSkins({5});
  StoreUI& store = world_.OpenStore();
  store.skinItems[5]->gameObject().GetComponent<engine::Button>()->Click();

  EXPECT_EQ(ShownIds(store.skinChooses), std::vector<int>{5});
  EXPECT_EQ(owned().curSkin, 5);
  EXPECT_EQ(PlayerSaver::GetCurSkin(), 5);
  world_.Frame();
  EXPECT_EQ(world_.RunnerModel(), MainConst::SkinNames[5]);
}

TEST_F(StoreUITest, AnOwnedBrickStyleRestylesTheLevelAtOnce) {
  owned().BuyBrick(2);
  StoreUI& store = world_.OpenStore();
  store.pageUnCheckBtns[1]->Click();
  // Confirms that the level starts in style 0, so the check after the press proves a change. No
  // frame runs in between, which means the restyling happens within the press.
  ASSERT_TRUE(world_.LevelBricksHaveStyle(0));
  store.brickItems[2]->gameObject().GetComponent<engine::Button>()->Click();

  EXPECT_TRUE(log_->Has(LogLevel::Info, "Btn Index:2 Skin:2"));
  EXPECT_EQ(ShownIds(store.brickChooses), std::vector<int>{2});
  EXPECT_EQ(owned().curBrick, 2);
  EXPECT_EQ(PlayerSaver::GetCurBrick(), 2);
  EXPECT_TRUE(world_.LevelBricksHaveStyle(2));
  EXPECT_EQ(ShownIds(store.skinChooses), std::vector<int>{0}) << "the skin page is untouched";
}

// A list of its own: a 1000-wide window over 2000-wide content (1000 to scroll), and one item.
class CentringTest : public StoreUITest {
 protected:
  // Both pointers belong to the scene; destroying the view's object removes the item along with
  // it.
  struct List {
    engine::ScrollView* view;
    engine::RectTransform* item;
  };
  // Builds a horizontal list in which an item's centre is given in content coordinates, whatever
  // its pivot. This allows the same goal to be tested with different pivots.
  List MakeList(float itemCentreX, glm::vec2 itemPivot) {
    engine::Scene& s = world_.scene();
    engine::GameObject* canvas = s.Find("Canvas");
    engine::GameObject* root = s.CreateObject("List", canvas);
    auto* rect = root->AddComponent<engine::RectTransform>();
    auto* view = root->AddComponent<engine::ScrollView>();
    engine::GameObject* window = s.CreateObject("Viewport", root);
    auto* windowRect = window->AddComponent<engine::RectTransform>();
    engine::GameObject* strip = s.CreateObject("Content", window);
    auto* content = strip->AddComponent<engine::RectTransform>();
    engine::GameObject* cell = s.CreateObject("Item", strip);
    auto* item = cell->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({1000, 200});
    windowRect->SetAnchors({0, 0}, {1, 1});
    // With anchors at both corners and no extra size, the window takes the full 1000 x 200 of the
    // root.
    windowRect->SetSizeDelta({0, 0});
    content->SetAnchors({0, 0}, {0, 1});
    // The pivot on the left edge makes the content start at the window's left end, so x = 0 of the
    // content shows first.
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({2000, 0});
    item->SetAnchors({0, 0.5f}, {0, 0.5f});
    item->SetPivot(itemPivot);
    item->SetSizeDelta({100, 100});
    // The anchored position is where the pivot lies, so it is shifted by the pivot's distance from
    // the centre. For a centre of 750 and pivot 0 the result is 700, and the 100-wide item covers
    // 700 to 800.
    item->SetAnchoredPosition(
        {itemCentreX + (itemPivot.x - 0.5f) * 100, (itemPivot.y - 0.5f) * 100});
    view->viewport = windowRect;
    view->content = content;
    return {view, item};
  }
};

TEST_F(CentringTest, TheTweenLastsTheGoalsXInSeconds) {
  StoreUI& store = world_.OpenStore();
  struct Case {
    float itemCentreX;  // in the content, whose left end shows first
    glm::vec2 pivot;
    float goal;
    int frames;  // of 0.02 s until the goal is reached
  };
  // The window's middle is at 500: an item at 750 needs a quarter of the range.
  for (Case c : {Case{750, {0.5f, 0.5f}, 0.25f, 13}, Case{750, {0, 0}, 0.25f, 13},
                 Case{750, {1, 1}, 0.25f, 13}, Case{100, {0.5f, 0.5f}, 0.0f, 1},
                 Case{500, {0.5f, 0.5f}, 0.0f, 1}, Case{1950, {0.5f, 0.5f}, 1.0f, 50}}) {
    SCOPED_TRACE(::testing::Message() << "item at " << c.itemCentreX << ", pivot " << c.pivot.x);
    List list = MakeList(c.itemCentreX, c.pivot);
    store.CenterItem(list.view, list.item);
    // Stops one frame short of the goal, so the checks catch a tween that arrives too early as
    // well as one that is late. For a goal of 0 this runs no frame, and there is no movement to
    // check.
    world_.Frames(c.frames - 1);
    if (c.frames > 1) {
      EXPECT_LT(list.view->normalizedPosition().x, c.goal) << "still moving";
      EXPECT_GT(list.view->normalizedPosition().x, 0.0f);
    }
    world_.Frame();
    EXPECT_FLOAT_EQ(list.view->normalizedPosition().x, c.goal);
    EXPECT_EQ(list.view->normalizedPosition().y, 0.0f) << "the content is as high as the window";
    // Each case builds its own list, so the old one is removed together with anything still
    // hanging on it.
    world_.scene().Destroy(&list.view->gameObject());
    world_.Frame();
  }
  EXPECT_EQ(log_->Count(LogLevel::Error), 0u);
}

// The pivot is put in a corner on purpose: a result taken from the pivot would miss the centre by
// 50 on both axes, half of the item's 100 x 100.
TEST_F(CentringTest, WidgetPointsAreTheRectCentreWhateverThePivot) {
  List list = MakeList(750, {0, 1});
  glm::vec3 centre = StoreUI::GetWidgetWorldPoint(*list.item);
  glm::vec3 corner = list.item->GetWorldCorners()[engine::RectTransform::kBottomLeft];
  EXPECT_FLOAT_EQ(centre.x, corner.x + 50);
  EXPECT_FLOAT_EQ(centre.y, corner.y + 50);
  // The content starts at the window's left edge, so the item's 750 is also its distance from
  // there, and the window's own pivot sits at 500.
  glm::vec3 inList = StoreUI::GetWorldPointInWidget(*list.view->viewRect(), centre);
  EXPECT_FLOAT_EQ(inList.x, 750 - 500) << "from the window's pivot, its centre";
  EXPECT_FLOAT_EQ(inList.y, 0);
}

// The press starts the closing animation and the camera's return; the pop waits for the end of the
// clip.
TEST_F(StoreUITest, ClosingPlaysTheAnimationAndPopsOnlyAtItsEnd) {
  StoreUI& store = world_.OpenStore();
  world_.Frames(kSecond);  // the camera has come close
  engine::Transform& camera = CameraCtrl::Main(world_.scene())->transform();
  engine::Transform& eye = world_.game().player->cameraPoint->transform();
  // Measured before the press, so that a smaller distance afterwards proves that the camera is
  // already returning while the store is still open.
  float near = glm::distance(camera.position(), eye.position());
  ASSERT_GT(near, 3.0f);

  world_.Silence();
  world_.Click("OnCloseClick");
  EXPECT_EQ(world_.PlayingClips(), Lines{"click"});
  EXPECT_TRUE(store.animCtrl->animator->GetBool("Close"));
  world_.Frames(10);  // 0.2 s of the 0.3 s clip
  EXPECT_TRUE(world_.IsOpen("StoreUI"));
  EXPECT_LT(glm::distance(camera.position(), eye.position()), near) << "the camera goes back";
  // Sixteen frames make 0.32 s in total, just past the 0.3 s clip.
  world_.Frames(6);
  EXPECT_FALSE(world_.IsOpen("StoreUI"));
  EXPECT_TRUE(world_.IsOpen("StartUI")) << "only the store leaves";
  EXPECT_TRUE(world_.IsOpen("GameUI"));
}

// The relay is still called after the store has been popped. At that moment the start screen is on
// top, and an unconditional pop would remove it. No frame runs between the pop and the calls, so
// the relay's object has not yet been cleaned up.
TEST_F(StoreUITest, TheAnimationsEndPopsNothingWithoutAStore) {
  StoreUI& store = world_.OpenStore();
  StoreAnimCtrl& relay = *store.animCtrl;
  UIMgr::Instance().Pop();
  relay.OnAnimationOver();
  relay.OnAnimationEvent("SomethingElse");
  world_.Frame();
  EXPECT_TRUE(world_.IsOpen("StartUI"));
  EXPECT_TRUE(world_.IsOpen("GameUI"));
}

TEST_F(StoreUITest, ACoinDrawWithExactlyThePriceWinsAnUnownedSkin) {
  PlayerSaver::SetCoin(300);
  StoreUI& store = world_.OpenStore();
  // Switched on by hand, so finding it off afterwards shows that the draw itself refreshed the
  // hint.
  world_.Screen<StartUI>("StartUI")->skinTip->gameObject().SetActive(true);
  GameUI& hud = *world_.Screen<GameUI>("GameUI");
  // The coins were saved after the HUD started, so it has to be told to show them before its fall
  // from 300 to 0 can mean anything.
  hud.ShowCoin();
  ASSERT_EQ(hud.coinCount(), 300);
  // The word serves as an index into the unowned ids in ascending order: with 1 to 23 unowned,
  // index 6 is skin 7.
  world_.ScriptDraws({6});  // candidate 6 of 1..23

  world_.Click("OnDrawClick");

  EXPECT_EQ(PlayerSaver::GetCoin(), 0);
  EXPECT_TRUE(owned().IsOwnSkin(7));
  EXPECT_EQ(owned().OwnSkinCount(), 2);
  EXPECT_EQ(owned().curSkin, 7);
  EXPECT_EQ(PlayerSaver::GetCurSkin(), 7);
  EXPECT_EQ(ShownIds(store.skinChooses), std::vector<int>{7});
  EXPECT_FALSE(Shown(store.skinShades[7]));
  // Two of the 24 skins are owned now, so 22 shades remain, and the next draw costs 800.
  EXPECT_EQ(ShownIds(store.skinShades).size(), 22u);
  EXPECT_EQ(Price(store), "800");
  EXPECT_EQ(hud.coinCount(), 0) << "the HUD shows the new total";
  EXPECT_FALSE(Shown(world_.Screen<StartUI>("StartUI")->skinTip)) << "nothing affordable now";
  EXPECT_EQ(PlayerSaver::GetCoinBuy(), 1);
  EXPECT_TRUE(world_.Events().empty()) << "odd counts send nothing";
  world_.Frames(kSecond);
  EXPECT_EQ(world_.RunnerModel(), MainConst::SkinNames[7]);
  EXPECT_NEAR(OffCentre(*store.skinScrollRect, *store.skinItems[7]), 0.0f, 0.5f);
}

// Coins are tested before the stock. In the second round nothing is left to win and the coins are
// also one short, yet the warning about coins is the one that appears.
TEST_F(StoreUITest, ACoinDrawShortOfCoinsOnlyWarnsEvenWithNothingLeft) {
  for (bool allOwned : {false, true}) {
    SCOPED_TRACE(allOwned);
    if (allOwned) OwnAllBut(-1);
    // The price follows from the number owned: 300 with one skin, 5000 with all 24.
    int price = Global::DrawCoinTake(owned().OwnSkinCount());
    PlayerSaver::SetCoin(price - 1);
    StoreUI& store = world_.OpenStore();
    // Makes the second round search its own messages and not those of the first.
    log_.sink().Clear();

    world_.Click("OnDrawClick");

    EXPECT_TRUE(log_->Has(LogLevel::Warning, "金币不足..."));
    EXPECT_FALSE(log_->Contains("没有空闲"));
    EXPECT_EQ(PlayerSaver::GetCoin(), price - 1);
    EXPECT_EQ(owned().OwnSkinCount(), allOwned ? 24 : 1);
    EXPECT_EQ(PlayerSaver::GetCoinBuy(), 0);
    EXPECT_EQ(Price(store), std::to_string(price));
    UIMgr::Instance().Pop();
    // Lets the popped store disappear before the next round opens another.
    world_.Frame();
  }
}

// A coin draw with nothing to win is refused before it costs or counts anything. A watched
// advertisement is counted and reported even so, because the counting does not depend on a prize.
TEST_F(StoreUITest, WithEveryBrickStyleOwnedTheCoinDrawTakesNothingAndTheAdDrawStillCounts) {
  for (int id = 0; id < kItems; ++id) owned().BuyBrick(id);
  PlayerSaver::SetCoin(10000);
  StoreUI& store = world_.OpenStore();
  store.pageUnCheckBtns[1]->Click();
  EXPECT_EQ(Price(store), "5000");

  world_.Click("OnDrawClick");
  EXPECT_TRUE(log_->Has(LogLevel::Warning, "没有空闲砖块。。。"));
  EXPECT_EQ(PlayerSaver::GetCoin(), 10000);
  EXPECT_EQ(PlayerSaver::GetCoinBuy(), 0);

  log_.sink().Clear();
  WatchDrawAd(true);
  // The draw comes in the fifth frame after the close is raised. WatchDrawAd runs the first of
  // them, so five more are enough with one to spare.
  world_.Frames(5);
  EXPECT_TRUE(log_->Has(LogLevel::Warning, "没有空闲砖块。。。"));
  EXPECT_EQ(PlayerSaver::GetAdDraw(), 1);
  EXPECT_EQ(world_.Events(), Lines{"event ADaward1 Value=ADaward1"});
  EXPECT_EQ(PlayerSaver::GetCoin(), 10000);
}

TEST_F(StoreUITest, TheLastUnownedItemIsAlwaysWon) {
  OwnAllBut(17);
  for (int id = 0; id < kItems; ++id)
    if (id != 9) owned().BuyBrick(id);
  PlayerSaver::SetCoin(5000);
  // The largest possible word, to show that it still ends up inside a list of a single candidate.
  world_.ScriptDraws({0xffffffffu});
  StoreUI& store = world_.OpenStore();

  world_.Click("OnDrawClick");
  EXPECT_EQ(owned().OwnSkinCount(), 24);
  EXPECT_EQ(owned().curSkin, 17);
  EXPECT_EQ(ShownIds(store.skinShades), std::vector<int>{});

  store.pageUnCheckBtns[1]->Click();
  // The last brick style is won through the advertisement, so both ways of drawing are tried with
  // one candidate left.
  WatchDrawAd(true);
  world_.Frames(5);
  EXPECT_EQ(owned().OwnBrickCount(), 24);
  EXPECT_EQ(owned().curBrick, 9);
  EXPECT_TRUE(world_.LevelBricksHaveStyle(9));
  EXPECT_EQ(Price(store), "5000");
}

// Walks through the events one by one: the reward alone sets the flag, the close starts the delay,
// and the draw follows after it. The coins stay at 50 and the coin draw counter at 0, since
// nothing is paid.
TEST_F(StoreUITest, AnAdvertisementDrawsForFreeATenthOfASecondAfterItsRewardAndClose) {
  PlayerSaver::SetCoin(50);
  StoreUI& store = world_.OpenStore();
  world_.ScriptDraws({0});  // brick candidate 0 of 1..23
  store.pageUnCheckBtns[1]->Click();

  world_.Silence();
  world_.Click("OnAdClick");
  EXPECT_EQ(world_.PlayingClips(), Lines{"click"});
  EXPECT_FALSE(store.adShowCompleted());
  engine::ScriptedRewardedAd& ad = world_.DrawAd();
  ASSERT_EQ(ad.showCount(), 1);
  ad.RaiseOpening();
  // A frame after each event lets it be handled before the next is raised, so the checks can tell
  // the effect of the reward from that of the close.
  world_.Frame();
  ad.RaiseUserEarnedReward(1.0, "draw");
  world_.Frame();
  EXPECT_TRUE(log_->Has(LogLevel::Info, "StoreUI OnAdCompleted PageCheck:1"));
  EXPECT_TRUE(store.adShowCompleted());
  EXPECT_EQ(owned().OwnBrickCount(), 1) << "nothing before the close";

  ad.RaiseClosed();
  world_.Frames(4);  // 0.08 s since the close was handled
  EXPECT_EQ(owned().OwnBrickCount(), 1);
  EXPECT_EQ(PlayerSaver::GetAdDraw(), 0);
  world_.Frame();
  // All the effects are expected in this one frame: ownership, the style in use, the level's
  // bricks, the price, the counter and the event.
  EXPECT_TRUE(owned().IsOwnBrick(1));
  EXPECT_EQ(owned().curBrick, 1);
  EXPECT_TRUE(world_.LevelBricksHaveStyle(1));
  EXPECT_EQ(ShownIds(store.brickChooses), std::vector<int>{1});
  EXPECT_EQ(Price(store), "800");
  EXPECT_EQ(PlayerSaver::GetAdDraw(), 1);
  EXPECT_EQ(world_.Events(), Lines{"event ADaward1 Value=ADaward1"});
  EXPECT_EQ(PlayerSaver::GetCoin(), 50);
  EXPECT_EQ(PlayerSaver::GetCoinBuy(), 0);
  EXPECT_TRUE(store.adShowCompleted()) << "kept until the next press";
}

TEST_F(StoreUITest, AnAdvertisementClosedBeforeItsRewardGivesNothing) {
  world_.OpenStore();
  WatchDrawAd(false);
  // A full second is far beyond the delay before a draw, so a prize that was merely late would
  // also be noticed.
  world_.Frames(kSecond);
  EXPECT_EQ(owned().OwnSkinCount(), 1);
  EXPECT_EQ(PlayerSaver::GetAdDraw(), 0);
  EXPECT_TRUE(world_.Events().empty());
}

// The store is popped in the short gap between the handled close and the draw. The pending step
// goes with it, so neither the counter nor the event happens later.
TEST_F(StoreUITest, TheRewardStepIsDroppedWhenTheStoreClosesFirst) {
  world_.OpenStore();
  WatchDrawAd(true);
  UIMgr::Instance().Pop();
  world_.Frames(kSecond);
  EXPECT_EQ(owned().OwnSkinCount(), 1);
  EXPECT_EQ(PlayerSaver::GetAdDraw(), 0);
  EXPECT_TRUE(world_.Events().empty());
}

TEST_F(StoreUITest, EverySecondCoinDrawSendsItsLuckyEvent) {
  // The prices with one, two and three skins owned, so three draws use up the coins exactly.
  PlayerSaver::SetCoin(300 + 800 + 1300);
  world_.ScriptDraws({0});
  world_.OpenStore();
  world_.Click("OnDrawClick");
  EXPECT_TRUE(world_.Events().empty());
  world_.Click("OnDrawClick");
  // The count has reached 2, which is even and sends the event with that number. The third draw
  // leaves the list as it is, because 3 is odd.
  EXPECT_EQ(world_.Events(), Lines{"event Lucky2 Value=Lucky2"});
  world_.Click("OnDrawClick");
  EXPECT_EQ(world_.Events(), Lines{"event Lucky2 Value=Lucky2"});
  EXPECT_EQ(PlayerSaver::GetCoinBuy(), 3);
  EXPECT_EQ(PlayerSaver::GetCoin(), 0);
  EXPECT_EQ(owned().OwnSkinCount(), 4);
}

// Checks the layout of the game's template: the window's width must fit a whole number of cards
// wherever an item comes to rest, including both ends of the list.
TEST_F(StoreUITest, CentredOnAnyItemTheListShowsOnlyWholeCards) {
  OwnAllBut(-1);
  StoreUI& store = world_.OpenStore();
  engine::ScrollView& list = *store.skinScrollRect;
  for (int id : {0, 1, 4, 11, 12, 17, 22, 23}) {
    SCOPED_TRACE(id);
    store.OnSkinClick(id);
    store.CenterItem(&list, store.skinItems[static_cast<size_t>(id)].get());
    // Two frames more than a second, so the cards are measured at rest.
    world_.Frames(kSecond + 2);
    const engine::Rect window = list.viewRect()->WorldRect();
    for (const auto& item : store.skinItems) {
      const engine::Rect card = item->WorldRect();
      // Half a pixel of tolerance keeps a card that merely touches the window's edge from counting
      // as visible. The checks below allow the same amount for rounding.
      bool overlaps = card.max().x > window.min().x + 0.5f && card.min().x < window.max().x - 0.5f;
      if (!overlaps) continue;
      EXPECT_GE(card.min().x, window.min().x - 0.5f) << item->gameObject().name() << " is cut";
      EXPECT_LE(card.max().x, window.max().x + 0.5f) << item->gameObject().name() << " is cut";
    }
  }
}

TEST_F(StoreUITest, PageMarksFollowThePartOfTheListInView) {
  StoreUI& store = world_.OpenStore();
  ASSERT_EQ(store.pageMarks.size(), 4u);
  // A mark counts as lit by the alpha of its colour, compared exactly with the store's constant.
  // Listing all lit marks also catches two being lit at once.
  auto lit = [&] {
    std::vector<int> ids;
    for (size_t i = 0; i < store.pageMarks.size(); ++i)
      if (store.pageMarks[i]->color[3] == StoreUI::kPageMarkLit) ids.push_back(static_cast<int>(i));
    return ids;
  };
  world_.Frame();
  EXPECT_EQ(lit(), std::vector<int>{0});
  // The positions jump back and forth, so a mark has to go out again as well as light up.
  for (auto [x, mark] : {std::pair{1.0f, 3}, {0.34f, 1}, {0.5f, 2}, {0.0f, 0}}) {
    store.skinScrollRect->SetNormalizedPosition({x, 0.0f});
    world_.Frame();
    EXPECT_EQ(lit(), std::vector<int>{mark}) << x;
  }
  // The brick page has its own list and position.
  store.skinScrollRect->SetNormalizedPosition({1.0f, 0.0f});
  // The skin list is left at its far end while the brick list is at its start, so a mark taken
  // from the wrong list would be 3 instead of 0.
  store.OnPageUnCheck(1);
  store.brickScrollRect->SetNormalizedPosition({0.0f, 0.0f});
  world_.Frame();
  EXPECT_EQ(lit(), std::vector<int>{0});
}

TEST_F(StoreUITest, TheAdvertisementDrawSaysWhenNoAdvertisementIsReady) {
  StoreUI& store = world_.OpenStore();
  world_.Frame();
  EXPECT_FALSE(store.adDrawUnusable->activeSelf());
  // Closing early gives no prize but uses up the advertisement, which leaves none ready until the
  // new one has loaded.
  WatchDrawAd(false);  // shown and closed early: its slot loads a new one
  EXPECT_TRUE(store.adDrawUnusable->activeSelf());
  EXPECT_EQ(store.adDrawReason->text, StoreUI::kAdLoading);
  // The advertisement is fetched afresh, because the slot now holds a different one than the one
  // just watched.
  world_.DrawAd().RaiseLoaded();
  world_.Frames(2);
  EXPECT_FALSE(store.adDrawUnusable->activeSelf());
  EXPECT_EQ(owned().OwnSkinCount(), 1);
}

// The functions under test are static, so no game is needed. The run is laid out backwards from
// the prize: with candidates 1 to 4, prize 3 at index 2 and 6 hops, it starts 5 places earlier,
// wrapping round to index 1, and passes 2, 3, 4, 1, 2, 3.
TEST(StoreReveal, TheRunEndsOnThePrizeAndPassesOnlyOverCandidates) {
  struct Case {
    std::vector<int> candidates;
    int prize;
    int hops;
    std::vector<int> run;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, 3, 6, {2, 3, 4, 1, 2, 3}},  // forward and round to the prize
      {{1, 2, 3, 4}, 1, 3, {3, 4, 1}},
      {{5, 9}, 9, 4, {5, 9, 5, 9}},
      {{7}, 7, 14, {7}},       // the only candidate needs no run
      {{1, 2, 3}, 8, 5, {8}},  // a prize that was no candidate is shown as it is
      {{1, 2, 3}, 2, 1, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.candidates) + " prize " + std::to_string(c.prize));
    EXPECT_EQ(StoreUI::RevealRun(c.candidates, c.prize, c.hops), c.run);
  }
  // The steps slow down from the first to the last.
  EXPECT_FLOAT_EQ(StoreUI::RevealStepSeconds(0, 14), StoreUI::kRevealFirstStep);
  // Steps count from 0, so 13 is the last of 14.
  EXPECT_FLOAT_EQ(StoreUI::RevealStepSeconds(13, 14), StoreUI::kRevealLastStep);
  EXPECT_LT(StoreUI::RevealStepSeconds(6, 14), StoreUI::RevealStepSeconds(7, 14));
}

TEST_F(StoreUITest, TheRevealRunsOverTheCandidatesAndLandsOnTheSavedPrize) {
  OwnSkins({2, 5});
  PlayerSaver::SetCoin(5000);
  StoreUI& store = world_.OpenStore();
  EXPECT_FALSE(store.reveal->activeSelf());
  world_.ScriptDraws({10});  // candidate 10 of 1, 3, 4, 6, 7, ...: skin 13

  world_.Click("OnDrawClick");
  // Read right after the press: the prize is settled and saved before the reveal begins, which
  // then merely displays it.
  const int prize = PlayerSaver::GetCurSkin();
  ASSERT_TRUE(owned().IsOwnSkin(prize));
  EXPECT_EQ(prize, 13);
  EXPECT_TRUE(store.reveal->activeSelf());

  std::vector<int> shown;
  // Limited to 500 frames, or 10 s, so a reveal that does not end fails the test instead of
  // hanging it.
  for (int frame = 0; frame < 10 * kSecond && store.reveal->activeSelf(); ++frame) {
    world_.Frame();
    int now = store.revealShowing();
    // A card stays up for several frames, so an id is noted just when it changes. Negative values
    // mean that no item is showing.
    if (now >= 0 && (shown.empty() || shown.back() != now)) shown.push_back(now);
    EXPECT_TRUE(!store.revealLanded() || now == prize || now < 0) << "landed on " << now;
  }
  ASSERT_GT(shown.size(), 3u) << "no run over the candidates";
  EXPECT_EQ(shown.back(), prize);
  // The prize is owned by now, so it is excepted from the rule that the run passes over unowned
  // skins.
  for (int id : shown) EXPECT_TRUE(id == prize || !owned().IsOwnSkin(id)) << id;
  EXPECT_FALSE(store.reveal->activeSelf()) << "the card goes once it has rested on the prize";
  EXPECT_EQ(PlayerSaver::GetCurSkin(), prize) << "the reveal changes nothing saved";
  // Skins 0, 2 and 5 were owned before, and 13 has joined them.
  EXPECT_EQ(owned().OwnSkinCount(), 4);
}

TEST_F(StoreUITest, TheRevealCardShowsThePrizesPictureWhenItLands) {
  PlayerSaver::SetCoin(300);
  StoreUI& store = world_.OpenStore();
  world_.ScriptDraws({4});  // skin 5
  world_.Click("OnDrawClick");
  // Silencing before each frame removes the sounds of earlier steps, so what plays after the loop
  // began in the landing frame.
  while (!store.revealLanded()) {
    world_.Silence();
    world_.Frame();
  }
  EXPECT_EQ(world_.PlayingClips(), Lines{"reveal"}) << "the landing is heard";
  // The expected picture is taken from the item's own card in the list, so the test holds whatever
  // image the template assigns to skin 5.
  const engine::Image* prizePicture =
      store.skinItems[5]->gameObject().FindChild("Picture")->GetComponent<engine::Image>();
  EXPECT_EQ(store.revealPicture->sprite, prizePicture->sprite);
  EXPECT_EQ(store.revealLabel->text, StoreUI::kRevealWon);
}

// The notices on both draw buttons depend on the page: the coin draw needs enough coins and
// something left to win, the advertisement draw something left to win.
TEST_F(StoreUITest, ADrawButtonThatWouldWinNothingSaysWhyAndItsPressChangesNothing) {
  PlayerSaver::SetCoin(299);
  StoreUI& store = world_.OpenStore();
  EXPECT_TRUE(store.drawUnusable->activeSelf());
  EXPECT_EQ(store.drawReason->text, "LUCKY DRAW\nneeds 300 coins");
  EXPECT_FALSE(store.adDrawUnusable->activeSelf()) << "an advertisement can still win a skin";

  world_.Click("OnDrawClick");
  // Gives a delayed prize or a reveal time to appear before checking that nothing changed.
  world_.Frames(kSecond);
  EXPECT_EQ(PlayerSaver::GetCoin(), 299);
  EXPECT_EQ(owned().OwnSkinCount(), 1);
  EXPECT_EQ(PlayerSaver::GetCurSkin(), 0);
  EXPECT_EQ(PlayerSaver::GetCoinBuy(), 0);
  EXPECT_FALSE(store.reveal->activeSelf());
  EXPECT_TRUE(store.drawUnusable->activeSelf());

  // The brick page has its own price and its own stock: all owned, both buttons say so.
  for (int id = 1; id < kItems; ++id) owned().BuyBrick(id);
  // The styles and coins are changed behind the store's back, so the notices are read after the
  // page switch that follows.
  PlayerSaver::SetCoin(10000);
  store.OnPageUnCheck(1);
  EXPECT_EQ(store.drawReason->text, StoreUI::kAllOwned);
  EXPECT_TRUE(store.adDrawUnusable->activeSelf());
  EXPECT_EQ(store.adDrawReason->text, StoreUI::kAllOwned);
  // Back on the skin page, 10000 coins buy a draw.
  store.OnPageUnCheck(0);
  EXPECT_FALSE(store.drawUnusable->activeSelf());
  EXPECT_FALSE(store.adDrawUnusable->activeSelf());
}

}  // namespace
}  // namespace brick
