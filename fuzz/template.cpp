// Template files: JSON text -> template -> a copy in a scene.
//
// The input is the text of one template file. It is read exactly as Resources reads a file (JSON
// with comments, then the node tree with every field of every component); nested templates and
// assets it names come from the shipped assets folder. A file that loads without an error is
// instantiated into a fresh scene, which must then hold one object per template node. Any error
// must leave the load failed, never a crash.
#include "fuzz_check.h"

#include "game/game_components.h"
#include "platform/context/engine_context.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/resources/template_builder.h"
#include "platform/scene/scene.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr const char* kFile = "Fuzz/Input.json";

void LoadAndInstantiate(const std::string& text) {
  engine::ErrorReporter errors;
  std::vector<engine::TemplateNode> nodes;
  {
    auto scope = errors.File(kFile);
    if (auto data = engine::Resources::ParseJson(text, errors)) {
      engine::TemplateBuilder builder(errors);
      nodes = builder.BuildFile(*data, "Input");
    }
  }
  if (!errors.ok()) return;
  fuzz::Check(!nodes.empty(), "a template without an error has a root node");
  engine::Template loaded("Fuzz/Input", std::move(nodes));
  engine::Scene scene;
  engine::GameObject* root = engine::Instantiate(scene, loaded);
  fuzz::Check(root != nullptr, "a loaded template instantiates");
  fuzz::Check(scene.objectCount() == loaded.nodes().size(), "one object per template node");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::BindContext();
  brick::RegisterAllComponents(engine::CurrentContext().components());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadAndInstantiate(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
