/*
 * Builds the small world a runner test plays in and takes it down again. SetUp writes JSON
 * templates into a temporary assets folder, then fills a fresh scene with the sound player,
 * feedback and game manager, and hangs an empty level root on the manager. A test goes on from
 * there in a fixed order: BuildCourse, UseContent if it wants the real runner, MakeRunner, then
 * GiveBricks, since the later steps read what the earlier ones set. The raw pointers to the
 * managers and the runner refer to components of the scene, so they are good until TearDown resets
 * it.
 */
#include "player/runner_fixture.h"

#include "platform/render/builtin_meshes.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/component_registry.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/sdk/sdk_services.h"
#include "services/audio_const.h"

#include <cmath>

namespace brick::runner_test {

namespace {

// The controller path has to match the file SetUp writes, Anim/TestCharacter.json, and the
// component's Basket value has to match the child's name.
constexpr const char* kCharacter = R"({
  "components": [
    {"type": "Animator", "controller": "Anim/TestCharacter"},
    {"type": "Character", "animator": "", "Basket": "Basket", "BasketWidth": 3, "BasketHeight": 2}
  ],
  "children": [{"name": "Basket", "position": [0, 0.6, -0.6]}]
})";

constexpr const char* kCharacterController = R"({
  "parameters": [{"name": "Movement", "type": "int"}],
  "states": [{"name": "Idle"}]
})";

// As assets/Pieces/RoadPiece.json.
constexpr const char* kRoadPiece = R"({
  "tag": "Road",
  "components": [{"type": "BoxCollider", "center": [0, -0.05, 0], "size": [1.0, 0.3, 0.6]}]
})";

constexpr const char* kPile = R"({
  "children": [{"name": "B1", "tag": "Block"}, {"name": "B2", "tag": "Block"}]
})";

// The particle path refers to Effects/TestSpark, which SetUp writes as a file of its own; rename
// both together.
constexpr const char* kBurst = R"({"name": "Burst",
  "components": [{"type": "ParticleBurst", "particle": "Effects/TestSpark", "count": 3}]})";

constexpr const char* kShedLabel = R"({"name": "Shed",
  "components": [{"type": "TextLabel3D"}, {"type": "FloatingLabel"}]})";

}  // namespace

std::vector<int32_t> RunnerFixture::vibrationAmplitudes() const {
  std::vector<int32_t> out;
  for (const engine::VibrationRequest& v : bridge_->vibrations()) out.push_back(v.amplitude);
  return out;
}

// The native bridge, the log capture and the asset files come before the scene, because components
// may use them as soon as they are added, and LoadTemplate needs its files in place.
void RunnerFixture::SetUp() {
  FreshSave::SetUp();
  UIMgr::ResetInstance();
  // Shared with SdkServices: the fixture keeps its own reference so that it can read the recorded
  // vibrations back.
  bridge_ = std::make_shared<engine::RecordingNativeBridge>();
  engine::SdkServices::UseNative(bridge_);
  log_ = std::make_unique<engine::ScopedLogCapture>();
  assets_.emplace();
  assets_->Write("character/xiaoji1.json", kCharacter);
  assets_->Write("character/qingnian3.json", kCharacter);
  assets_->Write("Anim/TestCharacter.json", kCharacterController);
  assets_->Write("Pieces/TestRoad.json", kRoadPiece);
  assets_->Write("Pieces/TestPile.json", kPile);
  assets_->Write("Effects/TestWin.json", "{}");
  assets_->Write("Effects/TestCoin.json", "{}");
  assets_->Write("Effects/TestSpark.json", "{}");
  assets_->Write("Effects/TestBurst.json", kBurst);
  assets_->Write("Effects/TestShed.json", kShedLabel);

  scene_ = std::make_unique<engine::Scene>();
  engine::LayerTable& layers = scene_->layers();
  layers.SetName(8, "Player");
  layers.SetName(9, "DiscardBrick");
  // MakeRunner puts the runner it builds by hand on layer 8, so that runner passes through
  // anything on layer 9.
  layers.SetCollides(8, 9, false);

  // The game manager finds no level template in the test folder and builds nothing; the test
  // gives it a level of its own.
  // A sound player with a silent clip per effect, named after its id, and the run's feedback.
  audio_ = scene_->CreateObject("AudioMgr")->AddComponent<AudioMgr>();
  // Clips are pushed in id order, so the list index is the effect id: slot 3 holds "effect 3". The
  // samples are zeros, which is silence, but the clip still has a length to play through.
  for (int id = 0; id < AudioConst::Count; ++id) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "effect " + std::to_string(id);
    clip->samples.assign(4410, 0.0f);
    audio_->audioClips.push_back(clip);
  }
  feedback_ = scene_->CreateObject("FeedbackMgr")->AddComponent<FeedbackMgr>();
  feedback_->layBurst = feedback_->pickupBurst = feedback_->coinBurst = feedback_->hitBurst =
      engine::Resources::LoadTemplate("Effects/TestBurst");
  feedback_->shedLabel = engine::Resources::LoadTemplate("Effects/TestShed");

  gm_ = scene_->CreateObject("GameMgr")->AddComponent<GameMgr>();
  if (engine::GameObject* built = gm_->levelObj.get()) scene_->Destroy(built);
  engine::GameObject* root = scene_->CreateObject("Level");
  // level() reads this pointer, and the helpers below parent their objects to it, so it has to be
  // set before any of them runs.
  gm_->levelObj = root;
  gm_->levelConfig = root->AddComponent<LevelConfig>();
  gm_->player = nullptr;
  gm_->roadPfb = engine::Resources::LoadTemplate("Pieces/TestRoad");
  gm_->roadTime = kRoadTime;
  gm_->lostFactor = 0.5f;
  gm_->lostMin = 2;
  // The run begins stopped; a test sets isStart itself once its course and runner are ready.
  gm_->isStart = false;
  gm_->isOver = false;
  gm_->isWin = false;
  log_->sink().Clear();  // whatever the manager said about the empty assets folder
}

void RunnerFixture::TearDown() {
  // The scene goes first, while the assets, the log capture and the bridge its components may use
  // still exist. The base class is torn down last, mirroring SetUp.
  scene_.reset();
  assets_.reset();
  log_.reset();
  engine::SdkServices::UseNative(nullptr);
  UIMgr::ResetInstance();
  FreshSave::TearDown();
}

// Needs at least two points, as the finish takes its direction from the last two, and neighbouring
// points must differ, or normalising their zero difference gives NaN.
void RunnerFixture::BuildCourse(const std::vector<glm::vec3>& points, int endFlower) {
  LevelConfig& config = *gm_->levelConfig;
  config.paths.clear();
  config.endFlower = endFlower;
  engine::GameObject* path = scene_->CreateObject("Path", level());
  for (size_t i = 0; i < points.size(); ++i) {
    engine::GameObject* p = scene_->CreateObject("P" + std::to_string(i), path);
    p->transform().SetPosition(points[i]);
    config.paths.emplace_back(p);
  }
  gm_->pathAngles.assign(points.size(), 0.0f);
  gm_->totalDistance = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) {
    // This points backwards, from point i to the one before. For a course from (0, 0, 0) to (0, 0,
    // 80) it is (0, 0, -1), so the angle stored is -90 degrees. Entry 0 has no predecessor and
    // stays 0.
    glm::vec3 d = glm::normalize(points[i - 1] - points[i]);
    gm_->pathAngles[i] = std::atan2(d.z, d.x) * 57.29578f;
    glm::vec3 step = points[i] - points[i - 1];
    // Height is left out of the length: a climb from (0, 0, 0) to (0, 5, 80) adds 80.
    gm_->totalDistance += std::sqrt(step.x * step.x + step.z * step.z);
  }
  glm::vec3 last = points.back();
  glm::vec3 before = points[points.size() - 2];
  // Unlike the stored angles this one looks forwards and stays in radians.
  float theta = std::atan2(last.z - before.z, last.x - before.x);
  gm_->endPositions.clear();
  for (int j = 0; j < endFlower; ++j) {
    float along = static_cast<float>(j) + 0.5f;
    // Layers are 3 deep and 3 high, and the half step aims at a layer's middle. With the last
    // point at (0, 0, 80) and a course along +z, layer 0 is at z 81.5 and layer 2 at z 87.5, y 6.
    // The stored position is 3 higher, so layer 2 gives (0, 9, 87.5).
    glm::vec3 layer(last.x + 3.0f * std::cos(theta) * along, last.y + 3.0f * j,
                    last.z + 3.0f * std::sin(theta) * along);
    gm_->endPositions.push_back(layer + glm::vec3(0.0f, 3.0f, 0.0f));
  }
}

engine::GameObject* RunnerFixture::Ground(const glm::vec3& center, const glm::vec3& size,
                                          const std::string& tag) {
  engine::GameObject* g = scene_->CreateObject("Ground", level());
  g->SetTag(tag);
  g->transform().SetPosition(center);
  g->AddComponent<engine::BoxCollider>()->SetSize(size);
  return g;
}

void RunnerFixture::UseContent() {
  // Loaded templates stay valid when the folder changes back.
  std::string tests = engine::Resources::root();
  engine::Resources::SetRoot(BRICK_ASSETS_DIR);
  runnerTemplate_ = engine::Resources::LoadTemplate("Player/Runner");
  gm_->roadPfb = engine::Resources::LoadTemplate("Pieces/RoadPiece");
  // The test folder is restored before the asserts, so a failed load does not leave the root
  // switched. A failed assert returns from this function alone; the calling test carries on.
  engine::Resources::SetRoot(tests);
  ASSERT_TRUE(runnerTemplate_);
  ASSERT_TRUE(gm_->roadPfb);
}

Player* RunnerFixture::MakeRunner(bool gravity) {
  // Set by UseContent; without it the runner is put together by hand below.
  if (runnerTemplate_) {
    engine::GameObject* o = engine::Instantiate(*scene_, runnerTemplate_, level());
    runner_ = o->GetComponent<Player>();
    runner_->body->SetUseGravity(gravity);
    // Throws if BuildCourse has not filled the paths yet.
    o->transform().SetPosition(gm_->levelConfig->paths.at(0)->transform().position());
    runner_->curPathIndex = 1;
    gm_->player = runner_;
    Step();
    return runner_;
  }
  engine::GameObject* o = scene_->CreateObject("Runner", level());
  o->SetTag("Player");
  o->SetLayer(8);
  auto* body = o->AddComponent<engine::Rigidbody>();
  // Rotation is frozen on all three axes so that contacts cannot tip the capsule over.
  body->SetFreezeRotation(glm::bvec3(true));
  body->SetUseGravity(gravity);
  auto* capsule = o->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(kRunnerRadius);
  capsule->SetHeight(kRunnerHeight);
  // Half the height, 0.6, lifts the capsule so that its foot is at the object's origin; the
  // runner's y is then the height of its feet.
  capsule->SetCenter({0.0f, kRunnerHeight * 0.5f, 0.0f});
  runner_ = o->AddComponent<Player>();
  runner_->body = body;
  runner_->moveSpeed = kMoveSpeed;
  runner_->blockDeltaTime = kBlockDeltaTime;
  o->transform().SetPosition(gm_->levelConfig->paths.at(0)->transform().position());
  runner_->curPathIndex = 1;
  gm_->player = runner_;
  Step();  // Start: the skin appears
  return runner_;
}

engine::GameObject* RunnerFixture::MakeBrick(const glm::vec3& at) {
  engine::GameObject* b = scene_->CreateObject("Brick", level());
  b->SetTag("Block");
  b->transform().SetPosition(at);
  b->AddComponent<engine::MeshFilter>()->mesh = engine::BuiltinMesh("Builtin/Cube");
  b->AddComponent<engine::MeshRenderer>();
  auto* box = b->AddComponent<engine::BoxCollider>();
  box->SetTrigger(true);
  return b;
}

// Needs a runner from MakeRunner. The bricks are created at the origin and handed straight to
// AddBlock.
void RunnerFixture::GiveBricks(int n) {
  for (int i = 0; i < n; ++i) runner_->AddBlock(MakeBrick());
}

engine::BoxCollider* RunnerFixture::TaggedCollider(const std::string& tag, const glm::vec3& at,
                                                   bool trigger) {
  engine::GameObject* o = scene_->CreateObject(tag + "Thing", level());
  o->SetTag(tag);
  o->transform().SetPosition(at);
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->SetTrigger(trigger);
  return box;
}

// Fills in a collision by hand, with one contact whose normal points straight up, so a handler can
// be called without a physics step. It keeps pointers to the other collider and its object, which
// must outlive it.
engine::Collision RunnerFixture::CollisionWith(engine::Collider* other, const glm::vec3& point) {
  engine::Collision c;
  c.collider = other;
  c.gameObject = &other->gameObject();
  c.contacts.push_back(engine::ContactPoint{point, {0.0f, 1.0f, 0.0f}, 0.0f});
  return c;
}

}  // namespace brick::runner_test
