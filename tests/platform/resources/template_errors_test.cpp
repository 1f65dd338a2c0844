// Broken template files: every error names the file, the node path and the field, the whole
// load fails, and each error is logged once.
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "test_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine::testing {
namespace {

using ::testing::Contains;
using ::testing::StartsWith;

// One row of the table. `name` also becomes part of the test's name, so it must be unique and hold
// only characters that GoogleTest accepts there. `files` may be empty, which is how a missing file
// is tested, and `load` is a resource path without the ".json" ending.
struct BrokenCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // file under the root, text
  const char* load;
  // Error lines the load must report; one ending in "..." is matched as a prefix (for
  // the JSON library's own wording).
  std::vector<std::string> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase. Failures then print the case's name instead of a dump of the struct.
void PrintTo(const BrokenCase& c, std::ostream* out) {
  *out << c.name;
}

// A level with a course the cases can point at.
constexpr const char* kCourse = R"json(
  "children": [{"name": "Path", "children": [{"name": "P0"}, {"name": "P1"}]}]
)json";

// kCourse is a bare member list without braces, so this function supplies them. The comma is added
// only when there is something before it, because JSON allows no leading comma: `"tag": "x"` gives
// `{"tag": "x", "children": [...]}`, and an empty string gives just the children.
std::string Level(const std::string& rootExtra) {
  return "{" + rootExtra + (rootExtra.empty() ? "" : ",") + kCourse + "}";
}

std::vector<BrokenCase> Cases() {
  // The bad component sits two levels down, so the expected error has to carry the full node path
  // "/Path/P0".
  static const std::string unknownType =
      R"({"children": [{"name": "Path", "children": [{"name": "P0",
           "components": [{"type": "Nope"}]}]}]})";
  static const std::string unknownNodeKey =
      R"({"children": [{"name": "Path", "colour": [1, 0, 0]}]})";
  // The key differs from the registered "endFlower" by two swapped letters. The error must quote
  // the key as the file has it.
  static const std::string unknownField =
      Level(R"("components": [{"type": "TestRoute", "endFlowr": 5}])");
  static const std::string wrongType =
      Level(R"("components": [{"type": "TestRoute", "endFlower": "5"}])");
  // The first element is valid and the second is not, so the "[1]" in the expected error shows
  // that indexes count from 0.
  static const std::string wrongElement =
      Level(R"("components": [{"type": "TestRoute", "paths": ["Path/P0", 3]}])");
  // The course has only P0 and P1 under Path. The value has the right type but points at nothing,
  // which gives a different error from the number in the case above.
  static const std::string badNodeRef =
      Level(R"("components": [{"type": "TestRoute", "paths": ["Path/P0", "Path/P9"]}])");
  // The node "Path" exists but has no components, so the error must be about the missing
  // TestBoxCollider and not about a missing node.
  static const std::string noComponent =
      Level(R"("components": [{"type": "TestHolder", "box": "Path"}])");
  static const std::string missingNested =
      R"({"children": [{"name": "Brick1", "template": "Pieces/Nope"}]})";
  static const std::string missingTemplateField =
      R"({"components": [{"type": "TestHolder", "spawn": "Pieces/Nope"}]})";
  // `size` is a three-part vector, so an array of two must be refused rather than padded.
  static const std::string brokenNested =
      R"({"components": [{"type": "TestBoxCollider", "size": [1, 1]}]})";
  // Loaded together with the broken brick, this gives an error at each level: the field inside the
  // brick, the node in Level that uses the brick, and then the Level template as a whole.
  static const std::string usesBrokenNested =
      R"({"children": [{"name": "Brick1", "template": "Pieces/Brick"}]})";
  // TestRoute is a registered type and the brick itself loads, so the only thing wrong is that the
  // brick's root has no such component for "set" to change.
  static const std::string setWithoutComponent =
      R"({"children": [{"name": "Brick1", "template": "Pieces/Brick",
                        "set": {"TestRoute": {"endFlower": 1}}}]})";
  static const std::string plainBrick = R"({"components": [{"type": "TestBoxCollider"}]})";
  // Four bad values in one component must give four errors, so reading goes on after a bad field.
  // `small` is a uint8_t, which ends at 255, so 300 is an integer but out of range. Colour
  // channels run from 0 to 1, so 255 fails at index 0 while the two zeros pass.
  static const std::string badValues = R"({"components": [{"type": "TestHolder",
      "mood": "Grumpy", "colour": [255, 0, 0], "small": 300, "offset": [0, "1", 0]}]})";
  static const std::string missingAsset =
      R"({"components": [{"type": "TestHolder", "shape": "Shapes/Nope"}]})";
  // The asset file exists, but its loader refuses fewer than 3 sides. The loader's error names the
  // asset's file, and a second error names the field and index that asked for it.
  static const std::string brokenAsset =
      R"({"components": [{"type": "TestHolder", "shapes": ["Shapes/Bad"]}]})";
  static const std::string escaping = R"({"children": [{"name": "Up", "template": "../secret"}]})";
  // The mistakes are spread over the root and three children. All four must be reported by one
  // load, so neither a bad tag nor a bad node name may stop the reading of later nodes.
  static const std::string manyErrors = R"({"tag": 5, "children": [
      {"name": "a/b"}, {"name": "Box", "components": [{"type": "TestBoxCollider", "isTrigger": 1}]},
      {"name": "Probe", "components": [{"type": "TestProbe", "target": "Nowhere"}]}]})";

  return {
      {"BadJson",
       {{"Bad.json", "{\n  \"name\": \"x\",\n  oops\n}"}},
       "Bad",
       {"Bad.json: parse error at line 3, column ...", ("template \"Bad\" failed to load")}},
      {"NumberBeyondADouble",
       {{"Big.json", R"({"position": [0, -1e400, 0]})"}},
       "Big",
       {"Big.json: number overflow parsing '-1e400'...", ("template \"Big\" failed to load")}},
      {"MissingFile", {}, "Level/9", {("missing file \"Level/9.json\"")}},
      {"UnknownComponentType",
       {{"Level.json", unknownType}},
       "Level",
       {("Level.json: /Path/P0: unknown component type \"Nope\"")}},
      {"UnknownNodeKey",
       {{"Level.json", unknownNodeKey}},
       "Level",
       {("Level.json: /Path: unknown key \"colour\"")}},
      {"UnknownField",
       {{"Level.json", unknownField}},
       "Level",
       {("Level.json: /: TestRoute: unknown field \"endFlowr\"")}},
      {"WrongType",
       {{"Level.json", wrongType}},
       "Level",
       {("Level.json: /: TestRoute.endFlower: expected an integer, got string \"5\"")}},
      {"WrongElementType",
       {{"Level.json", wrongElement}},
       "Level",
       {("Level.json: /: TestRoute.paths[1]: expected a node path, got number 3")}},
      {"UnresolvedNodeReference",
       {{"Level.json", badNodeRef}},
       "Level",
       {("Level.json: /: TestRoute.paths[1]: no node \"Path/P9\"")}},
      {"ComponentReferenceToNodeWithoutIt",
       {{"Level.json", noComponent}},
       "Level",
       {("Level.json: /: TestHolder.box: no TestBoxCollider on node \"Path\"")}},
      {"MissingNestedTemplate",
       {{"Level.json", missingNested}},
       "Level",
       {("Level.json: /Brick1(Pieces/Nope): template: missing file \"Pieces/Nope.json\"")}},
      {"MissingTemplateInField",
       {{"Level.json", missingTemplateField}},
       "Level",
       {("Level.json: /: TestHolder.spawn: missing file \"Pieces/Nope.json\"")}},
      {"ErrorInsideNestedTemplate",
       {{"Level.json", usesBrokenNested}, {"Pieces/Brick.json", brokenNested}},
       "Level",
       {("Pieces/Brick.json: /: TestBoxCollider.size: expected an array of 3 numbers, got an "
         "array of 2"),
        ("Level.json: /Brick1(Pieces/Brick): template: template \"Pieces/Brick\" failed to load"),
        ("template \"Level\" failed to load")}},
      {"Cycle",
       {{"A.json", R"({"children": [{"name": "ToB", "template": "B"}]})"},
        {"B.json", R"({"children": [{"name": "ToA", "template": "A"}]})"}},
       "A",
       {("B.json: /ToA(A): template: template cycle: A -> B -> A"),
        ("A.json: /ToB(B): template: template \"B\" failed to load")}},
      {"CycleThroughTemplateField",
       {{"Spawner.json", R"({"components": [{"type": "TestHolder", "spawn": "Spawner"}]})"}},
       "Spawner",
       {("Spawner.json: /: TestHolder.spawn: template cycle: Spawner -> Spawner")}},
      {"SetOnComponentTheRootLacks",
       {{"Level.json", setWithoutComponent}, {"Pieces/Brick.json", plainBrick}},
       "Level",
       {("Level.json: /Brick1(Pieces/Brick): TestRoute: \"set\": the nested template's root "
         "has no TestRoute")}},
      {"SetWithoutTemplate",
       {{"Level.json", R"({"set": {"TestBoxCollider": {}}})"}},
       "Level",
       {("Level.json: /: set: \"set\" belongs to a node with a \"template\"")}},
      {"BadValues",
       {{"Level.json", badValues}},
       "Level",
       {("Level.json: /: TestHolder.mood: expected one of Calm, Happy, got string \"Grumpy\""),
        ("Level.json: /: TestHolder.colour[0]: expected a colour channel from 0 to 1, got "
         "number 255"),
        ("Level.json: /: TestHolder.small: expected an integer in range, got number 300"),
        ("Level.json: /: TestHolder.offset[1]: expected a number, got string \"1\"")}},
      {"MissingAsset",
       {{"Level.json", missingAsset}},
       "Level",
       {("Level.json: /: TestHolder.shape: missing file \"Shapes/Nope.json\"")}},
      {"AssetLoaderError",
       {{"Level.json", brokenAsset}, {"Shapes/Bad.json", R"({"sides": 2})"}},
       "Level",
       {("Shapes/Bad.json: sides must be at least 3, got 2"),
        ("Level.json: /: TestHolder.shapes[0]: asset \"Shapes/Bad\" failed to load")}},
      {"PathEscapingTheRoot",
       {{"Level.json", escaping}},
       "Level",
       {"Level.json: /Up(../secret): template: invalid resource path \"../secret\"..."}},
      {"ReportsEveryErrorOfTheFile",
       {{"Level.json", manyErrors}},
       "Level",
       {("Level.json: /: tag: expected a string, got number 5"),
        ("Level.json: /a/b: name: a name must be non-empty and without '/', got \"a/b\""),
        ("Level.json: /Box: TestBoxCollider.isTrigger: expected true or false, got number 1"),
        ("Level.json: /Probe: TestProbe.target: no node \"Nowhere\"")}},
  };
}

class TemplateErrors : public ::testing::TestWithParam<BrokenCase> {};

// The order matters: the files are written first, then the log capture starts, then the load runs.
// The repeated load comes last, after the log has been compared with the reporter, so that nothing
// it logs can upset the count.
TEST_P(TemplateErrors, NameFileNodeAndFieldAndFailTheLoad) {
  const BrokenCase& c = GetParam();
  TempAssets assets;
  assets.Write("../secret.json", "{}");  // a real file, outside the assets root
  for (auto& [file, text] : c.files) assets.Write(file, text);

  ScopedLogCapture log;
  ErrorReporter errors;
  EXPECT_EQ(Resources::LoadTemplate(c.load, errors), nullptr);
  for (const std::string& expected : c.expected) {
    if (expected.ends_with("...")) {
      EXPECT_THAT(errors.errors(), Contains(StartsWith(expected.substr(0, expected.size() - 3))));
    } else {
      // Contains accepts the line at any position and ignores additional errors, so a row need not
      // list everything the load reports.
      EXPECT_THAT(errors.errors(), Contains(expected));
    }
  }
  // Each error is logged exactly once, as an error line.
  EXPECT_EQ(log->Count(LogLevel::Error), errors.errorCount());
  // Equal counts alone could hide a wrong text, so each reported line is also looked up in the
  // log.
  for (const std::string& line : errors.errors()) EXPECT_TRUE(log->Has(LogLevel::Error, line));
  // A failed template is not cached: the same load fails again.
  EXPECT_EQ(Resources::LoadTemplate(c.load), nullptr);
}

// The generator uses the row's name in place of a number, so a failing test can be found and
// filtered by a name such as "BadJson".
INSTANTIATE_TEST_SUITE_P(Cases, TemplateErrors, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::testing
