// The character model: skins, the animation state and the red flash.
#include "player/runner_fixture.h"

#include "platform/anim/animator.h"
#include "platform/render/mesh_renderer.h"

namespace brick::runner_test {
namespace {

using engine::LogLevel;

class CharacterModel : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    BuildCourse({{0, 0, 0}, {0, 0, 10}});
    MakeRunner(false);
  }
  // Looks the character up anew on each call, so after ShowSkin it reads the new model's animator
  // and not the replaced one's.
  int movement() const { return runner_->_character->animator->GetInteger("Movement"); }
};

TEST_F(CharacterModel, TheRunnerShowsTheSkinInUseAsAChildInStateRun) {
  ASSERT_TRUE(runner_->_character);
  EXPECT_EQ(runner_->_character->gameObject().parent(), &runner_->gameObject());
  EXPECT_EQ(movement(), static_cast<int>(CharacterState::Run));
}

TEST_F(CharacterModel, ShowingASkinReplacesTheModelByAFreshCopy) {
  Character* first = runner_->_character.get();
  // Moves the old model out of Run, so that finding Run after the change shows the state was not
  // carried over.
  first->animator->SetInteger("Movement", 3);
  runner_->ShowSkin(23);  // "qingnian3", the last skin
  Character* last = runner_->_character.get();
  ASSERT_NE(last, nullptr);
  EXPECT_NE(last, first);
  // The old model is only marked for destruction at this point, so first can still be read.
  EXPECT_TRUE(first->gameObject().destroyPending());
  EXPECT_EQ(movement(), static_cast<int>(CharacterState::Run));
  runner_->ShowSkin(0);
  EXPECT_NE(runner_->_character.get(), last);
  // The step carries out the pending destructions: two models were replaced, and one child must be
  // left.
  Step();
  EXPECT_EQ(runner_->gameObject().childCount(), 1u);
}

TEST_F(CharacterModel, AnUnknownSkinIsLoggedAndTheModelStays) {
  Character* shown = runner_->_character.get();
  // 24 is one past the last index, 23, and -1 is just below the first.
  for (int skin : {24, -1}) {
    runner_->ShowSkin(skin);
    EXPECT_TRUE(logs().Has(LogLevel::Error, "ShowSkin Error Skin:" + std::to_string(skin)));
    EXPECT_EQ(runner_->_character.get(), shown);
    EXPECT_FALSE(shown->gameObject().destroyPending());
  }
}

TEST_F(CharacterModel, ShowAnimatorWritesTheStateIntoMovement) {
  // Run comes last because the runner starts in it; written first, it would pass even if nothing
  // were stored.
  for (CharacterState s : {CharacterState::Fail, CharacterState::Victory, CharacterState::FallDown,
                           CharacterState::Run}) {
    runner_->ShowAnimator(s);
    EXPECT_EQ(movement(), static_cast<int>(s));
  }
}

TEST_F(CharacterModel, RecoveryGivesEveryRendererBackItsOwnColour) {
  engine::GameObject* model = scene().CreateObject("Model");
  auto* character = model->AddComponent<Character>();
  const glm::vec4 colors[] = {
      {0.1f, 0.2f, 0.3f, 1.0f}, {0.9f, 0.8f, 0.1f, 0.5f}, {0.4f, 0.4f, 0.9f, 1.0f}};
  std::vector<engine::MeshRenderer*> all;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* part = scene().CreateObject("Part" + std::to_string(i), model);
    // The first two parts are rigid and the third is skinned, so both lists take part in the
    // flash.
    engine::MeshRenderer* r = i < 2 ? part->AddComponent<engine::MeshRenderer>()
                                    : part->AddComponent<engine::SkinnedMeshRenderer>();
    r->SetMaterialColor(colors[i]);
    all.push_back(r);
  }
  character->bodyRenders = {all[0], all[1]};
  // The cast is valid because all[2] was created as a SkinnedMeshRenderer above.
  character->skinRenders = {static_cast<engine::SkinnedMeshRenderer*>(all[2])};
  Step();  // captured at start

  character->Hurt();
  for (auto* r : all) EXPECT_EQ(r->materialColor(), glm::vec4(1, 0, 0, 1));
  // A second hit while already red: if Hurt saved the current colours again, Recovery would bring
  // back red.
  character->Hurt();
  character->Recovery();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(all[i]->materialColor(), colors[i]) << i;
}

TEST_F(CharacterModel, AModelWithOnlyAnimatedPartsFlashesThose) {
  engine::GameObject* model = scene().CreateObject("Model");
  auto* character = model->AddComponent<Character>();
  auto* wing = model->AddComponent<engine::SkinnedMeshRenderer>();
  wing->SetMaterialColor({0, 1, 0, 1});
  // bodyRenders stays empty, so the flash must not depend on there being a rigid part. As above,
  // the colour is set before the step in which it is captured.
  character->skinRenders = {wing};
  Step();
  character->Hurt();
  EXPECT_EQ(wing->materialColor(), glm::vec4(1, 0, 0, 1));
  character->Recovery();
  EXPECT_EQ(wing->materialColor(), glm::vec4(0, 1, 0, 1));
}

}  // namespace
}  // namespace brick::runner_test
