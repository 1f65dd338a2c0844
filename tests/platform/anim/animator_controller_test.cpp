/*
 * Checks how an animator controller is put together, from a JSON description and by calls from
 * code. Loading turns the names of states, parameters and nodes into indices, and the first test
 * follows these through states, tracks and transitions. A bad file gives a null controller and a
 * text that names the field, and a table of such files runs through one parameterized test. The
 * Add methods refuse in another way: they return -1, log an error and leave the controller
 * unchanged.
 */
#include "platform/anim/animator_controller.h"

#include "platform/log/log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace engine {
namespace {

using nlohmann::json;

// The file names the second state as the default and leaves "Closed" without a clip, so the test
// covers both a default other than index 0 and a state that animates nothing.
TEST(AnimatorControllerFile, ReadsParametersStatesTransitionsAndSharedPaths) {
  std::string error;
  auto c = AnimatorController::FromJson(json::parse(R"({
    "parameters": [{"name": "State", "type": "int", "default": 0},
                   {"name": "Bounce", "type": "bool", "default": true}],
    "states": [
      {"name": "Closed"},
      {"name": "Sliding", "speed": 2, "clip": {"duration": 0.5, "loop": true, "tracks": [
        {"path": "Star", "property": "rotation",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 120, 0]}]},
        {"path": "Star", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
        {"property": "position", "keys": [{"time": 0, "value": [0, 1, 0]}]}]}}],
    "defaultState": "Sliding",
    "transitions": [{"from": "Closed", "to": "Sliding", "fade": 0.25, "conditions": [
      {"parameter": "State", "mode": "equals", "value": 1}]}]})"),
                                        error);
  // Stops here on failure, since everything below dereferences the controller.
  ASSERT_NE(c, nullptr) << error;
  ASSERT_EQ(c->parameters().size(), 2u);
  EXPECT_TRUE(c->parameters()[1].initial.boolValue);
  EXPECT_EQ(c->defaultState(), 1);
  const AnimatorState& sliding = c->states()[1];
  // Exact comparison is fine for 2 and for the fade of 0.25, as both have exact binary values.
  EXPECT_EQ(sliding.speed, 2.0f);
  ASSERT_NE(sliding.clip, nullptr);
  EXPECT_TRUE(sliding.clip->loop);
  // Two tracks on one node share its path; the third animates the animator's own object.
  EXPECT_EQ(c->nodePaths(), (std::vector<std::string>{"Star", ""}));
  // Runs parallel to the clip's tracks and indexes nodePaths: the rotation and scale tracks both
  // point at entry 0, the position track at entry 1.
  EXPECT_EQ(sliding.trackNodes, (std::vector<size_t>{0, 0, 1}));
  ASSERT_EQ(c->transitions().size(), 1u);
  const AnimatorTransition& t = c->transitions()[0];
  // The transition runs from "Closed" to "Sliding", stored as their places 0 and 1 in the state
  // list.
  EXPECT_EQ(t.from, 0);
  EXPECT_EQ(t.to, 1);
  EXPECT_EQ(t.fadeDuration, 0.25f);
  ASSERT_EQ(t.conditions.size(), 1u);
  // The condition's parameter "State" is an int, so the file's value is found in the threshold's
  // int member.
  EXPECT_EQ(t.conditions[0].threshold.intValue, 1);
}

// A description with a fault in it, and the complete error text expected for it.
struct BadFile {
  const char* json;
  const char* error;
};

// Names a case by the error it expects, in test listings.
void PrintTo(const BadFile& f, std::ostream* os) {
  *os << f.error;
}

class BadControllerFile : public ::testing::TestWithParam<BadFile> {};

// The error starts with the path to the field, with list entries counted from 0, then a colon and
// the fault. A second state that repeats a name is reported at states[1].name. The whole text is
// compared, so a change of wording has to be made in the table too.
TEST_P(BadControllerFile, IsRefusedNamingTheField) {
  std::string error;
  // The text must be valid JSON, because json::parse throws on bad syntax before the controller
  // sees it; the faults here lie in the content.
  EXPECT_EQ(AnimatorController::FromJson(json::parse(GetParam().json), error), nullptr);
  EXPECT_EQ(error, GetParam().error);
}

// Some entries show where a limit lies. Two keys at 0.5 are refused, so times must strictly
// increase, and an event at 2 is outside a clip of duration 1. The "colour" track has no keys
// either, yet the error names the property, so that fault is reported first. Several transitions
// leave out "from" without an error about it, so the field is optional.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadControllerFile,
    ::testing::Values(
        BadFile{R"({})", "states: missing"},
        BadFile{R"({"states": []})", "states: needs at least one state"},
        BadFile{R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name: used twice"},
        BadFile{R"({"states": [{"name": "A", "speed": -1}]})",
                "states[0].speed: must be at least 0"},
        BadFile{R"({"states": [{"name": "A"}], "defaultState": "B"})",
                "defaultState: no state \"B\""},
        BadFile{R"({"parameters": [{"name": "P", "type": "string"}], "states": [{"name": "A"}]})",
                "parameters[0].type: expected one of \"int\", \"float\", \"bool\""},
        BadFile{R"({"parameters": [{"name": "P", "type": "bool", "default": 1}],
                    "states": [{"name": "A"}]})",
                "parameters[0].default: expected true or false"},
        BadFile{R"({"states": [{"name": "A"}], "transitions": [{"to": "B"}]})",
                "transitions[0].to: no state \"B\""},
        BadFile{R"({"states": [{"name": "A"}], "transitions": [{"from": "C", "to": "A"}]})",
                "transitions[0].from: no state \"C\""},
        BadFile{R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [
                      {"parameter": "Open", "mode": "true"}]}]})",
                "transitions[0].conditions[0].parameter: no parameter \"Open\""},
        BadFile{R"({"parameters": [{"name": "Open", "type": "bool"}], "states": [{"name": "A"}],
                    "transitions": [{"to": "A", "conditions": [
                      {"parameter": "Open", "mode": "equals", "value": 1}]}]})",
                "transitions[0].conditions[0].mode: does not fit the parameter \"Open\""},
        BadFile{R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A"}],
                    "transitions": [{"to": "A", "conditions": [
                      {"parameter": "N", "mode": "less"}]}]})",
                "transitions[0].conditions[0].value: missing"},
        BadFile{R"({"states": [{"name": "A", "clip": {"loop": true}}]})",
                "states[0].clip.duration: missing"},
        BadFile{R"({"states": [{"name": "A", "clip": {"duration": 1, "tracks": [
                      {"property": "position", "keys": [{"time": 0.5, "value": [0, 0, 0]},
                                                        {"time": 0.5, "value": [1, 0, 0]}]}]}}]})",
                "states[0].clip.tracks[0].keys[1].time: keys must be in increasing time"},
        BadFile{R"({"states": [{"name": "A", "clip": {"duration": 1, "tracks": [
                      {"property": "position", "keys": []}]}}]})",
                "states[0].clip.tracks[0].keys: needs at least one key"},
        BadFile{R"({"states": [{"name": "A", "clip": {"duration": 1, "tracks": [
                      {"property": "colour", "keys": []}]}}]})",
                "states[0].clip.tracks[0].property: expected one of \"position\", \"rotation\", "
                "\"scale\""},
        BadFile{R"({"states": [{"name": "A", "clip": {"duration": 1, "events": [
                      {"time": 0.5, "function": "Ok"}, {"time": 2, "function": "Late"}]}}]})",
                "states[0].clip.events[1].time: must be in [0, 1]"},
        BadFile{R"({"states": [{"name": "A", "clip": {"duration": 1, "events": [
                      {"time": 0.5}]}}]})",
                "states[0].clip.events[0].function: missing"}));

TEST(AnimatorController, RefusesByCodeWhatAFileCouldNotSay) {
  ScopedLogCapture log;
  AnimatorController c;
  int open = c.AddParameter("Open", AnimatorParameterType::Bool);
  // A parameter name can be used once, even if the second has another type.
  EXPECT_EQ(c.AddParameter("Open", AnimatorParameterType::Int), -1);
  // A null clip is accepted: this is the one state that exists for the rest of the test.
  int a = c.AddState("A", nullptr);
  auto bad = std::make_shared<AnimationClip>();
  bad->duration = 1.0f;
  // The keys run from 0.5 back to 0.25, which makes the clip unfit for a state.
  bad->tracks.push_back({"Lid",
                         AnimatedProperty::Scale,
                         KeyInterpolation::Linear,
                         {{0.5f, {1, 1, 1}}, {0.25f, {2, 2, 2}}}});
  EXPECT_EQ(c.AddState("B", bad), -1);
  AnimatorTransition t;
  t.to = a;
  // Greater needs a number to compare, and "Open" is a bool.
  t.conditions.push_back({static_cast<size_t>(open), AnimatorConditionMode::Greater, {}});
  EXPECT_EQ(c.AddTransition(t), -1);
  // Without the bad condition, the target state is the only thing left to refuse in the next call.
  t.conditions.clear();
  // State "A" is the only one, so index 7 names no state.
  t.to = 7;
  EXPECT_EQ(c.AddTransition(t), -1);
  EXPECT_EQ(c.states().size(), 1u);
  EXPECT_TRUE(c.transitions().empty());
  // One error for each refused call: the repeated parameter, the clip, the condition and the
  // target state.
  EXPECT_EQ(log->Count(LogLevel::Error), 4u);
}

}  // namespace
}  // namespace engine
