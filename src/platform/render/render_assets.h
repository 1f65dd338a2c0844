// Meshes, materials and sky materials as assets: loadable by resource path
// (Resources::LoadAsset<Mesh>("Mesh/Brick3")) and settable from templates as fields of type
// std::shared_ptr<const Mesh> (and Material, SkyMaterial). The files are those of Mesh::FromJson,
// Material::FromJson and SkyMaterial::FromJson; the asset is named after its resource path.
// Include this header wherever such a field is registered.
#pragma once

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/sky_material.h"
#include "platform/resources/resources.h"

#include <memory>
#include <string>

namespace engine {

namespace detail {
// The resource path of the file being loaded: "Mesh/Brick3" for "Mesh/Brick3.json".
std::string AssetNameOf(const ErrorReporter& errors);

// Builds an asset with `parse` (a FromJson of the render data), naming it after its file.
template <class T, class Parse>
std::shared_ptr<const T> LoadRenderAsset(const nlohmann::json& data, ErrorReporter& errors,
                                         Parse parse) {
  std::string error;
  std::shared_ptr<T> asset = parse(data, error);
  if (!asset) {
    errors.Error(error.empty() ? std::string("the asset could not be read") : error);
    return nullptr;
  }
  asset->name = AssetNameOf(errors);
  return asset;
}
}  // namespace detail

template <>
struct AssetLoader<Mesh> {
  static std::shared_ptr<const Mesh> Load(const nlohmann::json& data, ErrorReporter& errors) {
    return detail::LoadRenderAsset<Mesh>(data, errors, &Mesh::FromJson);
  }
};

template <>
struct AssetLoader<Material> {
  static std::shared_ptr<const Material> Load(const nlohmann::json& data, ErrorReporter& errors) {
    return detail::LoadRenderAsset<Material>(data, errors, &Material::FromJson);
  }
};

template <>
struct AssetLoader<SkyMaterial> {
  static std::shared_ptr<const SkyMaterial> Load(const nlohmann::json& data,
                                                 ErrorReporter& errors) {
    return detail::LoadRenderAsset<SkyMaterial>(data, errors, &SkyMaterial::FromJson);
  }
};

}  // namespace engine
