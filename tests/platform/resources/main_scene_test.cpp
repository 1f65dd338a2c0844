// The main scene file: layer names, the collision matrix, the scene's own objects, and the
// all-or-nothing check.
#include "platform/resources/main_scene.h"

#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "test_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace engine::testing {
namespace {

using ::testing::Contains;

// Loads the main scene file into an empty Scene and checks what its sections do. LoadMainScene
// returns true when the whole file is good; after a failure the scene has neither the file's layer
// names nor its objects. Objects, and the templates they nest, can name a layer that the same file
// defines. The last test loads the shipped assets and runs the game executable as a separate
// process.
TEST(MainScene, FillsTheLayerTableAndTheCollisionMatrix) {
  TempAssets assets;
  assets.Write("main.scene.json", R"({
    "layers": {"8": "Player", "9": "DiscardBrick", "12": "Ghost"},
    "layerCollisions": [["Player", "DiscardBrick", false], [12, "Ghost", false],
                        ["Ghost", "Default", false], ["Ghost", "Default", true]],
    "tags": ["Player", "Road"]})");
  Scene scene;

  ASSERT_TRUE(LoadMainScene(scene));
  const LayerTable& layers = scene.layers();
  EXPECT_EQ(layers.IndexOf("Player"), 8);
  EXPECT_EQ(layers.IndexOf("DiscardBrick"), 9);
  EXPECT_EQ(layers.IndexOf("Default"), 0);  // unnamed in the file: kept
  EXPECT_FALSE(layers.Collides(8, 9));
  // The file writes the pair once, as Player and DiscardBrick, and it must hold in both orders.
  EXPECT_FALSE(layers.Collides(9, 8));
  // The entry is [12, "Ghost", false]. A layer may be given by number or by name, and 12 is Ghost,
  // so this layer does not collide with itself.
  EXPECT_FALSE(layers.Collides(12, 12));
  EXPECT_TRUE(layers.Collides(12, 0));  // the later entry wins
  // Pairs the file does not mention, such as this one and 9 with 12, still collide.
  EXPECT_TRUE(layers.Collides(8, 8));
  EXPECT_TRUE(layers.Collides(9, 12));
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST(MainScene, MakesItsObjectsAsRootsInOneBatch) {
  TempAssets assets;
  assets.Write("Runner.json", R"({"layer": "Player",
                                 "children": [{"name": "CameraPoint"}]})");
  assets.Write("main.scene.json", R"({
    "layers": {"8": "Player"},
    "objects": [
      {"name": "Camera", "components": [{"type": "TestProbe", "target": "Runner/CameraPoint"}]},
      {"name": "Runner", "template": "Runner", "position": [0, 1, 0]}]})");
  TestProbe::journal.clear();
  Scene scene;

  ASSERT_TRUE(LoadMainScene(scene));
  // CameraPoint hangs below Runner, so it is not counted and two roots remain.
  ASSERT_EQ(scene.roots().size(), 2u);
  GameObject* runner = scene.Find("Runner");
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->parent(), nullptr);
  EXPECT_EQ(runner->layer(), 8);
  EXPECT_EQ(runner->transform().position(), glm::vec3(0, 1, 0));
  // The camera woke after the runner existed, and its reference found the runner's child.
  EXPECT_THAT(TestProbe::journal,
              ::testing::ElementsAre("Camera.Awake value=0 target=CameraPoint treeChildren=0"));
  EXPECT_EQ(scene.Find("Camera")->GetComponent<TestProbe>()->target.get(),
            runner->FindChild("CameraPoint"));
}

// One file gathers mistakes from several sections, which also shows that checking goes on after
// the first error and reports them together. An unknown layer name is an error here, while a plain
// Instantiate logs it and uses layer 0.
TEST(MainScene, AppliesNothingWhenAnyPartIsWrong) {
  TempAssets assets;
  assets.Write("main.scene.json", R"({
    "layers": {"8": "Player", "40": "Far", "9": "Player"},
    "layerCollisions": [["Playr", "Player", false], ["Player"]],
    "tags": ["Road", 3],
    "objects": [{"name": "Runner", "layer": "Runnr"},
                {"name": "Cam", "components": [{"type": "TestProbe", "target": ""}]}],
    "cameras": []})");
  Scene scene;
  ScopedLogCapture log;
  ErrorReporter errors;

  EXPECT_FALSE(LoadMainScene(scene, "main.scene", errors));
  for (const char* line : {
           "main.scene.json: layers.40: a layer is numbered from 0 to 31, got \"40\"",
           "main.scene.json: layers: layers 8 and 9 are both \"Player\"",
           "main.scene.json: layerCollisions[0]: unknown layer \"Playr\"",
           "main.scene.json: layerCollisions[1]: expected [layer, layer, collides], got an "
           "array of 1",
           "main.scene.json: tags[1]: expected a tag name, got number 3",
           "main.scene.json: /Runner: unknown layer \"Runnr\"",
           "main.scene.json: /Cam: TestProbe.target: the scene itself is no object: name one "
           "of its objects",
           "main.scene.json: unknown key \"cameras\"",
           "main scene \"main.scene\" failed to load",
       })
    EXPECT_THAT(errors.errors(), Contains(line));
  // 8 is a valid layer number, and still its name must not be applied, because other parts of the
  // file are wrong.
  EXPECT_EQ(scene.layers().IndexOf("Player"), -1);
  EXPECT_EQ(scene.objectCount(), 0u);
  // Reported errors are logged too, so the two counts must be equal.
  EXPECT_EQ(log->Count(LogLevel::Error), errors.errorCount());

  ErrorReporter missing;
  EXPECT_FALSE(LoadMainScene(scene, "other.scene", missing));
  // A missing file gives just this line, without the closing "failed to load" line that the
  // damaged file gets.
  EXPECT_THAT(missing.errors(), ::testing::ElementsAre("missing file \"other.scene.json\""));
}

TEST(MainScene, ShippedMainSceneLoadsAndTheHeadlessRunUsesIt) {
  Resources::SetRoot(BRICK_ASSETS_DIR);
  Scene scene;
  ErrorReporter errors;
  ASSERT_TRUE(LoadMainScene(scene, "main.scene", errors));
  EXPECT_GE(scene.layers().IndexOf("Player"), 0);
  EXPECT_GE(scene.layers().IndexOf("DiscardBrick"), 0);

  // A folder of its own: the player's folder may be in use by a game, and one game plays at a
  // time from a folder.
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("brick_main_scene_" + std::to_string(getpid()));
  // The process id in the folder name keeps test runs going on at the same time apart.
  std::string command =
      std::string(BRICKRUN_EXE) + " --headless --frames 3 --data-dir " + data.string();
  // The call waits for the game, which is asked to stop after three frames. A status of 0 means it
  // exited normally with code 0, and by then the folder is no longer needed.
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace engine::testing
