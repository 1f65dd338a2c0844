// Meshes, materials and sky materials by resource path ("Mesh/Brick3" is assets/Mesh/Brick3.json).
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/sky_material.h"

namespace engine {
namespace {

// Parses with the asset's own FromJson, names the asset after its file and reports a failure at
// the file's place.
template <class T>
std::shared_ptr<const T> LoadNamed(const nlohmann::json& data, ErrorReporter& errors) {
  std::string error;
  std::shared_ptr<T> asset = T::FromJson(data, error);
  if (!asset) {
    errors.Error(error);
    return nullptr;
  }
  std::string file = errors.file();
  if (file.size() > 5 && file.ends_with(".json")) file.resize(file.size() - 5);
  asset->name = file;
  return asset;
}

}  // namespace

std::shared_ptr<const Mesh> AssetLoader<Mesh>::Load(const nlohmann::json& data,
                                                    ErrorReporter& errors) {
  return LoadNamed<Mesh>(data, errors);
}

std::shared_ptr<const Material> AssetLoader<Material>::Load(const nlohmann::json& data,
                                                            ErrorReporter& errors) {
  return LoadNamed<Material>(data, errors);
}

std::shared_ptr<const SkyMaterial> AssetLoader<SkyMaterial>::Load(const nlohmann::json& data,
                                                                  ErrorReporter& errors) {
  return LoadNamed<SkyMaterial>(data, errors);
}

}  // namespace engine
