// Broken references under the game's policy: a file that fails to load is left out of the files
// that refer to it, with one error line naming the holder, its field and the broken file.
#include "platform/log/log.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/resources/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "test_components.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace engine::testing {
namespace {

// Leaves broken references out while it lives.
class LeaveOut {
 public:
  LeaveOut() { Resources::SetBrokenReferences(BrokenReferences::LeaveOut); }
  ~LeaveOut() { Resources::SetBrokenReferences(BrokenReferences::FailTheLoad); }
  LeaveOut(const LeaveOut&) = delete;
  LeaveOut& operator=(const LeaveOut&) = delete;
};

// A holder of every kind of reference, each to a file the case breaks.
constexpr const char* kHolder = R"({
  "components": [{"type": "TestHolder", "count": 3, "spawn": "Pieces/Spawn",
                  "shape": "Shapes/One", "shapes": ["Shapes/One", "Shapes/Two"]}],
  "children": [{"name": "Brick1", "template": "Pieces/Brick", "position": [0, 1, 0],
                "set": {"TestBoxCollider": {"isTrigger": true}}}]
})";

struct Broken {
  const char* name;
  const char* file;  // the file broken
  const char* text;  // its text, or null when it is missing
  const char* loss;  // the loss line the holder reports
};

TEST(BrokenReferences, TheGameLeavesABrokenFileOutOfItsHolder) {
  const Broken cases[] = {
      {"nested template missing", "Pieces/Brick.json", nullptr,
       "Holder.json: /Brick1(Pieces/Brick): template: template \"Pieces/Brick\" failed to load "
       "(Pieces/Brick.json, errors above); left out"},
      {"nested template cut short", "Pieces/Brick.json", R"({"components": [{"type": )",
       "Holder.json: /Brick1(Pieces/Brick): template: template \"Pieces/Brick\" failed to load "
       "(Pieces/Brick.json, errors above); left out"},
      {"template field of the wrong shape", "Pieces/Spawn.json", R"({"children": 7})",
       "Holder.json: /: TestHolder.spawn: template \"Pieces/Spawn\" failed to load "
       "(Pieces/Spawn.json, errors above); left out"},
      {"asset not JSON", "Shapes/Two.json", "<<",
       "Holder.json: /: TestHolder.shapes[1]: asset \"Shapes/Two\" failed to load "
       "(Shapes/Two.json, errors above); left out"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    TempAssets assets;
    assets.Write("Holder.json", kHolder);
    assets.Write("Pieces/Brick.json", R"({"components": [{"type": "TestBoxCollider"}]})");
    assets.Write("Pieces/Spawn.json", "{}");
    assets.Write("Shapes/One.json", R"({"sides": 3})");
    assets.Write("Shapes/Two.json", R"({"sides": 4})");
    if (c.text) assets.Write(c.file, c.text);
    if (!c.text) std::filesystem::remove(std::filesystem::path(Resources::root()) / c.file);

    // Designers' tools and tests: the holder fails with the broken file.
    EXPECT_EQ(Resources::LoadTemplate("Holder"), nullptr);

    LeaveOut policy;
    ScopedLogCapture log;
    ErrorReporter errors;
    TemplateRef holder = Resources::LoadTemplate("Holder", errors);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(errors.errors().empty());
    ASSERT_EQ(errors.losses().size(), 1u);
    EXPECT_EQ(errors.losses()[0], c.loss);
    EXPECT_TRUE(log->Has(LogLevel::Error, c.loss));
    EXPECT_TRUE(log->Contains(c.file)) << "the broken file's own error line";

    // What is left out is empty; everything else is as written.
    Scene scene;
    GameObject* root = Instantiate(scene, *holder);
    ASSERT_NE(root, nullptr);
    auto* fields = root->GetComponent<TestHolder>();
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->count, 3);
    EXPECT_EQ(fields->spawn == nullptr, std::string(c.file) == "Pieces/Spawn.json");
    EXPECT_NE(fields->shape, nullptr);
    ASSERT_EQ(fields->shapes.size(), 2u);
    EXPECT_EQ(fields->shapes[1] == nullptr, std::string(c.file) == "Shapes/Two.json");
    Transform* brick = root->transform().Find("Brick1");
    ASSERT_NE(brick, nullptr) << "a nested node left out stays a node with its own keys";
    EXPECT_EQ(brick->localPosition().y, 1.0f);
    bool brickLoads = std::string(c.file) != "Pieces/Brick.json";
    EXPECT_EQ(brick->gameObject().GetComponent<TestBoxCollider>() != nullptr, brickLoads);
  }
}

}  // namespace
}  // namespace engine::testing
