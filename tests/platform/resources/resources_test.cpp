// Resource paths, the caches, and asset types added through AssetLoader.
#include "platform/resources/resources.h"

#include "platform/log/log.h"
#include "platform/resources/template.h"
#include "test_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace engine::testing {
namespace {

using ::testing::Contains;
using ::testing::StartsWith;

// The table mixes paths refused for different reasons: a leading slash, an empty segment from a
// doubled or trailing slash, a segment that begins with a dot, and characters such as backslash,
// colon, space, newline and tilde. Dots inside a segment pass, as in "main.scene" and "c.d".
TEST(Resources, AcceptsOnlyPathsThatStayUnderTheRoot) {
  struct Case {
    const char* path;
    bool valid;
  };
  const Case cases[] = {
      {"Level/3", true},      {"UI/StartUI", true}, {"character/skin_01", true},
      {"main.scene", true},   {"a-b/c.d", true},    {"", false},
      {"/etc/passwd", false}, {"../secret", false}, {"Level/../../secret", false},
      {"Level/./3", false},   {".hidden", false},   {"Level//3", false},
      {"Level/", false},      {"Level\\3", false},  {"C:/Windows", false},
      {"a b", false},         {"Level/3\n", false}, {"~/x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Resources::IsValidPath(c.path), c.valid) << c.path;
}

// "../secret.json" lands beside the assets folder, inside the test's own temporary folder, so the
// file is really there and the null result can't be put down to a missing file. The count of 2
// covers one template load and one asset load.
TEST(Resources, RefusesAPathOutsideTheRootEvenIfTheFileExists) {
  TempAssets assets;
  assets.Write("../secret.json", "{}");
  ScopedLogCapture log;
  ErrorReporter errors;
  EXPECT_EQ(Resources::LoadTemplate("../secret", errors), nullptr);
  EXPECT_THAT(errors.errors(), Contains(StartsWith("invalid resource path \"../secret\"")));
  EXPECT_EQ(Resources::LoadAsset<TestShape>("/tmp/x", errors), nullptr);
  EXPECT_EQ(errors.errorCount(), 2u);
}

TEST(Resources, ParsesATemplateOnceUntilTheCacheIsCleared) {
  TempAssets assets;
  assets.Write("Level/3.json", R"({"tag": "First"})");
  TemplateRef first = Resources::LoadTemplate("Level/3");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->path(), "Level/3");
  EXPECT_EQ(first->root().name, "3");  // the file's last path segment

  assets.Write("Level/3.json", R"({"tag": "Second"})");
  // The file now says "Second", yet the same pointer comes back: a cached path isn't read again
  // when its file changes.
  EXPECT_EQ(Resources::LoadTemplate("Level/3"), first);

  Resources::ClearCache();
  TemplateRef second = Resources::LoadTemplate("Level/3");
  ASSERT_NE(second, nullptr);
  // `first` is still held here, so its memory can't be reused, and a different pointer proves that
  // a new template was built.
  EXPECT_NE(second, first);
  EXPECT_EQ(second->root().tag, "Second");
  EXPECT_EQ(first->root().tag, "First");  // a held template outlives the cache
}

TEST(Resources, UnloadsOneTemplateAndKeepsTheOthers) {
  TempAssets assets;
  assets.Write("Level/1.json", R"({"tag": "One"})");
  assets.Write("Level/2.json", R"({"tag": "Two"})");
  TemplateRef one = Resources::LoadTemplate("Level/1");
  TemplateRef two = Resources::LoadTemplate("Level/2");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  assets.Write("Level/1.json", R"({"tag": "One again"})");

  Resources::UnloadTemplate("Level/1");
  // Unloading a path that was never loaded must do no harm; the loads below check that the cache
  // still behaves.
  Resources::UnloadTemplate("Level/never-loaded");
  TemplateRef reread = Resources::LoadTemplate("Level/1");
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->root().tag, "One again");
  EXPECT_EQ(one->root().tag, "One");  // its holder keeps it
  EXPECT_EQ(Resources::LoadTemplate("Level/2"), two);
}

TEST(Resources, RetriesAFailedLoad) {
  TempAssets assets;
  ScopedLogCapture log;
  assets.Write("Level.json", R"({"tag": 1})");
  // A number isn't a valid tag, so this load fails. No cache call stands between it and the next
  // load, which shows that a failure isn't remembered.
  EXPECT_EQ(Resources::LoadTemplate("Level"), nullptr);
  assets.Write("Level.json", R"({"tag": "Fixed"})");
  TemplateRef fixed = Resources::LoadTemplate("Level");
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->root().tag, "Fixed");
}

TEST(Resources, LoadsAssetTypesOfOtherModulesOnceThroughTheirLoader) {
  TempAssets assets;
  assets.Write("Shapes/Tri.json", R"({"name": "triangle", "sides": 3})");
  // The counter is static and shared by all tests in the process, so the checks compare with its
  // value at the start, not with 0.
  int loadsBefore = TestShape::loads;

  auto tri = Resources::LoadAsset<TestShape>("Shapes/Tri");
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->name, "triangle");
  EXPECT_EQ(Resources::LoadAsset<TestShape>("Shapes/Tri"), tri);
  EXPECT_EQ(TestShape::loads, loadsBefore + 1);

  Resources::ClearCache();
  EXPECT_NE(Resources::LoadAsset<TestShape>("Shapes/Tri"), tri);
  EXPECT_EQ(TestShape::loads, loadsBefore + 2);
}

TEST(Resources, ReportsAnAssetThatFailsToLoad) {
  TempAssets assets;
  assets.Write("Shapes/Line.json", R"({"sides": 2})");
  assets.Write("Shapes/Broken.json", R"({"sides": )");
  ScopedLogCapture log;
  ErrorReporter errors;
  EXPECT_EQ(Resources::LoadAsset<TestShape>("Shapes/Line", errors), nullptr);
  EXPECT_EQ(Resources::LoadAsset<TestShape>("Shapes/Broken", errors), nullptr);
  EXPECT_EQ(Resources::LoadAsset<TestShape>("Shapes/None", errors), nullptr);
  // The exact list fixes both the number and the order of the errors. A file that exists but can't
  // be used gives its own error and then a "failed to load" line, while a missing file gives one
  // line, so the three loads make 2 + 2 + 1 = 5.
  EXPECT_THAT(errors.errors(),
              ::testing::ElementsAre("Shapes/Line.json: sides must be at least 3, got 2",
                                     "asset \"Shapes/Line\" failed to load",
                                     StartsWith("Shapes/Broken.json: parse error at line 1"),
                                     "asset \"Shapes/Broken\" failed to load",
                                     "missing file \"Shapes/None.json\""));
  EXPECT_EQ(log->Count(LogLevel::Error), errors.errorCount());
}

}  // namespace
}  // namespace engine::testing
