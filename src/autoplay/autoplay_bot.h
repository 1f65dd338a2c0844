// The autoplay bot: plays the game through the pointer, as a person does.
//
// Once per frame, before the session steps it, the bot looks at the screen and sets the primary
// pointer (Input::SetPointer) for that frame:
//   - an advertisement overlay is open: hands off; the session's steps run it out;
//   - a level stands ready and not started: after a short look it taps the start screen's start
//     area (the button bound to "OnTapStartClick") at its centre;
//   - a run is on: it looks at the course (CourseEye) and holds or lets go as the hold policy
//     says, with the pointer on the middle of the screen; with the tap-to-hold assist on
//     (Input::holdToggle) it taps instead, whenever the policy wants the other state than the
//     one the assist holds;
//   - the run is over: after a moment on the result screen it taps the advertisement button
//     ("OnAdClick"; only when told to watch advertisements, once per result, and after a loss
//     only for the run's first resume) and waits for the overlay; then the confirm button
//     ("OnOkClick"), which builds the next level, or the same one after a loss.
// A tap is a press on one frame and a release on the next. Until the start and result screens
// carry those buttons, the bot does what their taps do: GameMgr::StartGame() for the start tap
// and GameMgr::CreateGame() for the confirm. It never moves the runner, never reads a random
// draw and changes no game state on its own.
//
// A run that neither wins nor loses within `runTimeLimit` seconds counts as lost (logged); the
// bot then builds the level again through the game manager, the way the confirm would.
//
// With random play (BotSettings::randomPlay) the same screens are worked through the same
// taps, but the choices are a careless player's, drawn by RandomPlay from its own seed: blind
// stretches of holding and letting go during a run, the result screen's advertisement taken or
// not (a loss may be resumed up to RandomPlayOdds::resumesAtMost times), advertisements closed
// early with the overlay's close button, and before a run now and then a visit of the store
// (draws for coins and for an advertisement, page turns) or of the settings screen (sound and
// vibration switched).
#pragma once

#include "autoplay/course_eye.h"
#include "autoplay/hold_policy.h"
#include "autoplay/random_play.h"

#include "platform/scene/ref.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace brick {

class GameSession;

namespace autoplay {

// Steps a session by one frame of `dt` seconds.
using FrameStep = std::function<void(GameSession& session, float dt)>;

// One run from the start tap to the moment the bot left its result.
struct RunRecord {
  int level = 0;          // saved level number played
  int levelTemplate = 0;  // template the level was built from ("Level/" + number)
  bool won = false;
  bool timedOut = false;   // neither won nor lost in time; counted as lost
  int layer = 0;           // finish layer reached, from 1; 0 when lost
  int endFlower = 0;       // layers of the level's finish tower
  int coins = 0;           // saved coins once the bot moved on
  int revives = 0;         // runs resumed through an advertisement after a loss
  int storeDraws = 0;      // items won in the store before the run
  int settingChanges = 0;  // switches of the settings screen flipped before the run
  double seconds = 0.0;    // simulated time of the run
  long frames = 0;
};

struct BotSettings {
  bool watchAds = false;        // take the result screen's advertisement before confirming
  bool visitStore = false;      // before each run: open the store, draw if affordable, close
  double runTimeLimit = 240.0;  // seconds of running before a run counts as lost
  double lookSeconds = 0.5;     // how long the bot looks at a new screen before it taps
  double adOpenSeconds = 1.0;   // how long it waits for a tapped advertisement to open
  HoldPolicy policy;
  EyeSettings eye;
  // Random play from this seed; it then decides the advertisements and visits itself, and
  // watchAds and visitStore are not read.
  std::optional<uint64_t> randomPlay;
  RandomPlayOdds randomOdds;
};

class AutoplayBot {
 public:
  explicit AutoplayBot(BotSettings settings = {});

  // Sets the pointer and works the screens for the frame about to run; call once before each
  // GameSession::Step(dt). Returns the finished run on the frame the bot finds the next level
  // built after it.
  std::optional<RunRecord> Act(GameSession& session, float dt);

 private:
  enum class Phase { NoLevel, Ready, Running, Result };
  enum class Visit { Due, Opened, Drawn, Closing, Done };

  void BeginLevel(engine::GameObject& level);
  void StartRun(engine::Scene& scene);
  // One step of a visit of the store / the settings screen before a run; true while the visit
  // goes on.
  bool VisitStore(engine::Scene& scene);
  bool VisitSettings(engine::Scene& scene);
  // Random play's next tap in the open store.
  void TapInStore(engine::Scene& scene);
  // Random play's next tap on the open settings screen.
  void TapInSettings(engine::Scene& scene);
  void CountSettingChanges();
  // An advertisement is on screen: hands off, or with random play its close button at times.
  void WatchAd(engine::Scene& scene, float dt);
  void Run(engine::Scene& scene, float dt);
  bool WantsHold(engine::Scene& scene, float dt);
  void EndRun();
  void LeaveResult(engine::Scene& scene, float dt);
  void MoveOn(engine::Scene& scene);
  // Taps the tappable button bound to `handler`, if the screen shows one; true when it did.
  bool TapButton(engine::Scene& scene, std::string_view handler);
  // Presses the pointer at `point` now; the release comes with the next Act.
  void Tap(engine::Scene& scene, glm::vec2 point);
  void Release(engine::Scene& scene);

  BotSettings settings_;
  std::optional<RandomPlay> random_;
  Phase phase_ = Phase::NoLevel;
  engine::Ref<engine::GameObject> level_;
  RunRecord run_;
  std::optional<RunRecord> finished_;  // waiting for the next level to be built
  std::optional<glm::vec2> tapping_;   // pressed last frame, to be released
  glm::vec2 pointer_{0.0f, 0.0f};
  double waited_ = 0.0;  // seconds on the current screen
  Visit storeVisit_ = Visit::Done;
  int ownedAtStoreOpen_ = 0;  // skins and brick styles owned when the store opened
  Visit settingsVisit_ = Visit::Done;
  int tapsLeft_ = 0;  // random play's taps left in the store or on the settings screen
  bool soundSeen_ = true;
  bool vibrationSeen_ = true;
  bool adWanted_ = false;  // the result screen's advertisement is to be taken
  bool adTaken_ = false;
  double adWaited_ = 0.0;
  // Seconds the advertisement on screen has been up, and when random play closes it (negative:
  // never); unset while none is up.
  struct AdWatch {
    double seconds = 0.0;
    float closeAt = -1.0f;
  };
  std::optional<AdWatch> adWatch_;
};

// Steps `session` at `dt` per frame with `bot` acting before each frame, until the bot hands
// over a run. `step` steps a frame (null: GameSession::Step). Null (logged) when `maxFrames`
// frames pass first.
std::optional<RunRecord> PlayRun(GameSession& session, AutoplayBot& bot, float dt, long maxFrames,
                                 const FrameStep& step = nullptr);

}  // namespace autoplay
}  // namespace brick
