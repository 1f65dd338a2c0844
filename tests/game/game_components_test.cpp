// The component list: every component type the shipped content names is on it, every shipped
// template loads with the fields its types describe, and running the list again changes nothing.
#include "game/game_components.h"

#include "platform/log/log.h"
#include "platform/resources/component_registry.h"
#include "platform/resources/error_reporter.h"
#include "platform/resources/resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace brick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct ContentFile {
  std::string path;  // resource path: relative to the assets root, without ".json"
  json data;
};

std::vector<ContentFile> ShippedJsonFiles() {
  std::vector<ContentFile> out;
  const fs::path root = BRICK_ASSETS_DIR;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    fs::path relative = fs::relative(entry.path(), root).replace_extension();
    out.push_back({relative.generic_string(), json::parse(text.str(), nullptr, false, true)});
  }
  return out;
}

// Adds every component type named under `node`: the "type" of each entry of a "components"
// list, and the keys of a nested template's "set" (field overrides by type).
void CollectTypeNames(const json& node, std::set<std::string>& names) {
  if (node.is_array()) {
    for (const json& item : node) CollectTypeNames(item, names);
    return;
  }
  if (!node.is_object()) return;
  if (auto components = node.find("components"); components != node.end() && components->is_array())
    for (const json& component : *components)
      if (component.is_object() && component.contains("type") && component["type"].is_string())
        names.insert(component["type"].get<std::string>());
  if (auto set = node.find("set"); set != node.end() && set->is_object())
    for (const auto& [type, fields] : set->items()) names.insert(type);
  for (const auto& [key, value] : node.items()) CollectTypeNames(value, names);
}

bool IsTemplate(const json& data) {
  return data.is_object() && !data.contains("layers") &&
         (data.contains("components") || data.contains("children") || data.contains("template"));
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n  " + line;
  return out;
}

TEST(ComponentList, RegistersEveryTypeTheShippedContentNames) {
  std::map<std::string, std::string> firstFileOf;  // type name -> a file naming it
  for (const ContentFile& file : ShippedJsonFiles()) {
    ASSERT_FALSE(file.data.is_discarded()) << file.path << " is not JSON";
    std::set<std::string> names;
    CollectTypeNames(file.data, names);
    for (const std::string& name : names) firstFileOf.emplace(name, file.path);
  }
  // The scan reaches the main scene, the screens, the runner and the levels.
  for (const char* known : {"GameMgr", "StoreUI", "Player", "LevelConfig", "BoxCollider", "Text"})
    EXPECT_TRUE(firstFileOf.count(known)) << "no shipped file names " << known;
  const engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  for (const auto& [name, file] : firstFileOf)
    EXPECT_NE(registry.Find(name), nullptr)
        << file << " names \"" << name << "\", which the component list does not register";
}

TEST(ComponentList, EveryShippedTemplateLoadsWithTheFieldsItsTypesDescribe) {
  engine::Resources::SetRoot(BRICK_ASSETS_DIR);
  engine::ScopedLogCapture quiet;
  int templates = 0;
  for (const ContentFile& file : ShippedJsonFiles()) {
    if (!IsTemplate(file.data)) continue;
    ++templates;
    engine::ErrorReporter errors;
    engine::TemplateRef loaded = engine::Resources::LoadTemplate(file.path, errors);
    EXPECT_NE(loaded, nullptr) << file.path << " failed to load:" << Lines(errors.errors());
    EXPECT_TRUE(errors.ok()) << file.path << ":" << Lines(errors.errors());
  }
  EXPECT_GE(templates, 13 + 7 + 17);  // the levels, the screens and the course pieces at least
}

TEST(ComponentList, RunningItAgainChangesNothing) {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  const engine::ComponentType* player = registry.Find("Player");
  const engine::ComponentType* rigidbody = registry.Find("Rigidbody");
  ASSERT_NE(player, nullptr);
  ASSERT_NE(rigidbody, nullptr);
  const size_t playerFields = player->fields().size();
  engine::ScopedLogCapture log;
  RegisterAllComponents(registry);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(registry.Find("Player"), player);
  EXPECT_EQ(registry.Find("Rigidbody"), rigidbody);
  EXPECT_EQ(player->fields().size(), playerFields);
}

}  // namespace
}  // namespace brick
