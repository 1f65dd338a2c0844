/*
 * Loads a scene from a JSON file so that it takes effect as a whole or not at all. The file is
 * read and checked against a copy of the scene's layer table, and the objects are built as
 * template nodes. Problems collect in the ErrorReporter while checking goes on, so one load can
 * show several. Only when no error was added are the layers stored and the objects created.
 */
#include "platform/resources/main_scene.h"

#include "platform/log/log.h"
#include "platform/resources/field_codec.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/resources/template_builder.h"
#include "platform/scene/scene.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace engine {
namespace {

using nlohmann::json;

// A key that ReadScene handles has to be listed here too, or using it fails the load as unknown.
// None of them is required.
constexpr std::array<std::string_view, 4> kSceneKeys = {"layers", "layerCollisions", "tags",
                                                        "objects"};

void ReportWrongValue(ErrorReporter& errors, std::string_view what, const json& value) {
  errors.Error(Concat("expected ", what, ", got ", DescribeJson(value)));
}

// Layer `text` ("8") as an index; -1 if it is no number from 0 to 31.
int ParseLayerIndex(std::string_view text) {
  int index = -1;
  // The whole text has to be consumed: "8" gives 8, but "8x" stops early and gives -1.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
  if (ec != std::errc() || end != text.data() + text.size()) return -1;
  return index >= 0 && index < LayerTable::kCount ? index : -1;
}

// Layers the file does not mention keep the names they already have in `layers`.
void ReadLayerNames(const json& names, LayerTable& layers, ErrorReporter& errors) {
  auto scope = errors.Field("layers");
  if (!names.is_object()) return ReportWrongValue(errors, "an object of layer names", names);
  for (auto& [key, name] : names.items()) {
    // Puts the key into the place of the error, as in "layers.8".
    auto entry = errors.Field(key);
    int index = ParseLayerIndex(key);
    if (index < 0) {
      errors.Error(Concat("a layer is numbered from 0 to 31, got \"", key, "\""));
    } else if (!name.is_string() || name.get<std::string>().empty()) {
      ReportWrongValue(errors, "a layer name", name);
    } else {
      layers.SetName(index, name.get<std::string>());
    }
  }
  // Runs after all names are set, so it also finds a clash with a name the scene had before. If
  // layers 3 and 8 share a name, IndexOf can match only one of them, and the other is reported.
  for (int i = 0; i < LayerTable::kCount; ++i) {
    const std::string& name = layers.Name(i);
    if (!name.empty() && layers.IndexOf(name) != i)
      errors.Error(Concat("layers ", layers.IndexOf(name), " and ", i, " are both \"", name, "\""));
  }
}

// Layer `value` (a name or a number) of `layers`; -1 after reporting.
int ReadLayer(const json& value, const LayerTable& layers, ErrorReporter& errors) {
  int index = -1;
  if (value.is_string()) {
    index = layers.IndexOf(value.get<std::string>());
    if (index < 0) errors.Error(Concat("unknown layer \"", value.get<std::string>(), "\""));
  } else if (value.is_number_integer() && value.get<int64_t>() >= 0 &&
             value.get<int64_t>() < LayerTable::kCount) {
    // The range was checked in 64 bits before this narrowing; 4294967296 cut to 32 bits would pass
    // as layer 0.
    index = value.get<int>();
  } else {
    ReportWrongValue(errors, "a layer name or a number from 0 to 31", value);
  }
  return index;
}

void ReadCollisions(const json& pairs, LayerTable& layers, ErrorReporter& errors) {
  auto scope = errors.Field("layerCollisions");
  if (!pairs.is_array())
    return ReportWrongValue(errors, "an array of [layer, layer, collides]", pairs);
  for (size_t i = 0; i < pairs.size(); ++i) {
    auto entry = errors.Index(i);
    const json& pair = pairs[i];
    // The size is tested before pair[2] is touched, since indexing a const array past its end is
    // undefined.
    if (!pair.is_array() || pair.size() != 3 || !pair[2].is_boolean()) {
      ReportWrongValue(errors, "[layer, layer, collides]", pair);
      continue;
    }
    // Both layers are read before either is tested, so two wrong ones are both reported.
    int a = ReadLayer(pair[0], layers, errors);
    int b = ReadLayer(pair[1], layers, errors);
    if (a >= 0 && b >= 0) layers.SetCollides(a, b, pair[2].get<bool>());
  }
}

// Checks only the form of the list; the names are not compared with the tags of the objects.
void CheckTags(const json& tags, ErrorReporter& errors) {
  auto scope = errors.Field("tags");
  if (!tags.is_array()) return ReportWrongValue(errors, "an array of tag names", tags);
  for (size_t i = 0; i < tags.size(); ++i) {
    if (tags[i].is_string()) continue;
    auto entry = errors.Index(i);
    ReportWrongValue(errors, "a tag name", tags[i]);
  }
}

// Layer names are looked up when objects are made; the scene's own objects are checked now,
// so that a misspelt layer fails the load instead of landing on layer 0.
void CheckLayersUsed(const std::vector<TemplateNode>& nodes, const LayerTable& layers,
                     ErrorReporter& errors) {
  // The scopes in which the nodes were read have ended, so each error uses the place saved in its
  // node.
  for (const TemplateNode& node : nodes)
    if (!node.layerName.empty() && layers.IndexOf(node.layerName) < 0)
      errors.ErrorAt(node.layerPlace, Concat("unknown layer \"", node.layerName, "\""));
}

// Checks the parsed file; fills `layers` and `objects` from it.
void ReadScene(const json& data, LayerTable& layers, std::vector<TemplateNode>& objects,
               ErrorReporter& errors) {
  if (!data.is_object()) return ReportWrongValue(errors, "a scene object", data);
  for (auto& [key, value] : data.items())
    if (std::find(kSceneKeys.begin(), kSceneKeys.end(), key) == kSceneKeys.end())
      errors.Error(Concat("unknown key \"", key, "\""));
  // Names come before collisions and objects, because both may refer to a layer by a name this
  // file introduces.
  if (auto it = data.find("layers"); it != data.end()) ReadLayerNames(*it, layers, errors);
  if (auto it = data.find("layerCollisions"); it != data.end()) ReadCollisions(*it, layers, errors);
  if (auto it = data.find("tags"); it != data.end()) CheckTags(*it, errors);
  auto it = data.find("objects");
  TemplateBuilder builder(errors);
  // Without an "objects" key an empty array is built, so a file that only sets layers goes through
  // the same path.
  objects = builder.BuildScene(it != data.end() ? *it : json::array());
  CheckLayersUsed(objects, layers, errors);
}

}  // namespace

bool LoadMainScene(Scene& scene, std::string_view path) {
  ErrorReporter errors;
  return LoadMainScene(scene, path, errors);
}

bool LoadMainScene(Scene& scene, std::string_view path, ErrorReporter& errors) {
  std::optional<std::string> text = Resources::ReadFile(path, errors);
  if (!text) return false;
  // The caller's reporter may already hold errors, so only those added from here on fail the load.
  // Losses are not counted: a scene that merely left out broken references still loads.
  size_t before = errors.errorCount();
  // A copy, so that a failed load leaves the scene's own table as it was.
  LayerTable layers = scene.layers();
  std::vector<TemplateNode> objects;
  {
    // Ends with the block, so the summary error below is not placed inside the file. If parsing
    // yields nothing, ReadScene is skipped and only the error count shows the failure.
    auto scope = errors.File(Resources::FileOf(path));
    if (std::optional<json> data = Resources::ParseJson(*text, errors))
      ReadScene(*data, layers, objects, errors);
  }
  if (errors.errorCount() != before) {
    errors.Error(Concat("main scene \"", path, "\" failed to load"));
    return false;
  }
  // Has to precede the copying, which looks up each object's layer name in the scene's table.
  scene.layers() = layers;
  InstantiateChildren(scene, Template(std::string(path), std::move(objects)));
  return true;
}

}  // namespace engine
