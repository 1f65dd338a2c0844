/*
 * Supplies the resource tests with components to name in templates, a small JSON asset with its
 * loader, and a temporary folder to load from. The registration function ties JSON keys to
 * members, so a template can fill the components without code of their own for reading. TempAssets
 * points the global Resources root at its folder, so a test creates one before it loads and writes
 * its files through it. The probe's journal and the shape's load counter are static and keep their
 * contents from one test to the next.
 */
#include "test_components.h"

#include "platform/log/log.h"
#include "platform/resources/enum_names.h"
#include "platform/scene/game_object.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace engine::testing {

// Written once for the base and pulled in by both derived colliders through `Base`, so a field
// added here becomes settable on each of them.
void TestCollider::DescribeFields(FieldSet<TestCollider>& f) {
  f.Field("isTrigger", &TestCollider::isTrigger);
  f.Field("center", &TestCollider::center);
}

void TestProbe::Awake() {
  // Climbs to the topmost object, whose child count shows how much of the tree existed when Awake
  // ran. A probe without a target writes "target=none".
  GameObject* root = &gameObject();
  while (root->parent()) root = root->parent();
  journal.push_back(Concat(gameObject().name(), ".Awake value=", value, " target=",
                           target ? target->name() : "none", " treeChildren=", root->childCount()));
}

void TestProbe::Start() {
  journal.push_back(Concat(gameObject().name(), ".Start"));
}

TempAssets::TempAssets() {
  // mkdtemp overwrites the six X characters in place, so it needs a writable string, and base_ can
  // take the path only after the call.
  std::string pattern = (std::filesystem::temp_directory_path() / "brick_assets_XXXXXX").string();
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
  base_ = pattern;
  // The root is a subfolder rather than base_ itself, so that a test can put files outside the
  // root and still have them removed with the rest.
  std::filesystem::create_directories(base_ / "assets");
  Resources::SetRoot((base_ / "assets").string());
}

TempAssets::~TempAssets() {
  // The root goes back to the normal assets before the folder disappears, so Resources isn't left
  // pointing at a deleted path.
  Resources::SetRoot(BRICK_ASSETS_DIR);
  std::error_code ec;
  // The overload with an error code doesn't throw when a file can't be removed, which matters in a
  // destructor.
  std::filesystem::remove_all(base_, ec);
}

void TempAssets::Write(std::string_view file, std::string_view text) const {
  std::filesystem::path path = base_ / "assets" / file;
  std::filesystem::create_directories(path.parent_path());
  // Opening truncates an existing file, so a second Write replaces the text. The stream is a
  // temporary and closes at the end of the statement, so a load right after it sees the whole
  // text.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace engine::testing

std::shared_ptr<const engine::testing::TestShape>
engine::AssetLoader<engine::testing::TestShape>::Load(const nlohmann::json& data,
                                                      ErrorReporter& errors) {
  // Counted before the check below, so a refused shape counts as a load too.
  ++testing::TestShape::loads;
  auto shape = std::make_shared<testing::TestShape>();
  shape->name = data.value("name", "");
  // A missing key gives 0, which the check below refuses, so "sides" is in effect required while
  // "name" may be left out.
  shape->sides = data.value("sides", 0);
  if (shape->sides < 3) {
    errors.Error(Concat("sides must be at least 3, got ", shape->sides));
    return nullptr;
  }
  return shape;
}

namespace engine::testing {

void RegisterTestComponents(ComponentRegistry& registry) {
  RegisterComponent<TestRoute>(registry, "TestRoute", [](FieldSet<TestRoute>& f) {
    f.Field("endFlower", &TestRoute::endFlower);
    f.Field("paths", &TestRoute::paths);
    f.Field("start", &TestRoute::start);
  });
  RegisterComponent<TestBoxCollider>(registry, "TestBoxCollider", [](FieldSet<TestBoxCollider>& f) {
    f.Base(&TestCollider::DescribeFields);
    f.Field("size", &TestBoxCollider::size);
  });
  RegisterComponent<TestSphereCollider>(registry, "TestSphereCollider",
                                        [](FieldSet<TestSphereCollider>& f) {
                                          f.Base(&TestCollider::DescribeFields);
                                          f.Field("radius", &TestSphereCollider::radius);
                                        });
  RegisterComponent<TestHolder>(registry, "TestHolder", [](FieldSet<TestHolder>& f) {
    // Ties the words used in templates to the enum values. Only these two are accepted for `mood`;
    // "Grumpy", for example, is reported as an error.
    EnumNames<TestMood>::Register({{"Calm", TestMood::Calm}, {"Happy", TestMood::Happy}});
    f.Field("count", &TestHolder::count)
        .Field("small", &TestHolder::small)
        .Field("speed", &TestHolder::speed)
        .Field("weight", &TestHolder::weight)
        .Field("flag", &TestHolder::flag)
        .Field("label", &TestHolder::label)
        .Field("size2", &TestHolder::size2)
        .Field("offset", &TestHolder::offset)
        .Field("colour", &TestHolder::colour)
        .Field("mood", &TestHolder::mood)
        .Field("numbers", &TestHolder::numbers)
        .Field("target", &TestHolder::target)
        .Field("box", &TestHolder::box)
        .Field("anyCollider", &TestHolder::anyCollider)
        .Field("colliders", &TestHolder::colliders)
        .Field("spawn", &TestHolder::spawn)
        .Field("shape", &TestHolder::shape)
        .Field("shapes", &TestHolder::shapes);
  });
  RegisterComponent<TestProbe>(registry, "TestProbe", [](FieldSet<TestProbe>& f) {
    f.Field("target", &TestProbe::target);
    f.Field("value", &TestProbe::value);
  });
  RegisterComponent<TestMarker>(registry, "TestMarker");
}

}  // namespace engine::testing
