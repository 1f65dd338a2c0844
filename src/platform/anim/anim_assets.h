// Animator controllers as assets: loadable by resource path and settable from templates as
// fields of type std::shared_ptr<const AnimatorController> (the Animator's "controller"). The
// file is that of AnimatorController::FromJson, clips inline. Include this header wherever such
// a field is registered.
#pragma once

#include "platform/anim/animator_controller.h"
#include "platform/resources/resources.h"

#include <memory>
#include <string>

namespace engine {

template <>
struct AssetLoader<AnimatorController> {
  static std::shared_ptr<const AnimatorController> Load(const nlohmann::json& data,
                                                        ErrorReporter& errors) {
    std::string error;
    std::shared_ptr<AnimatorController> controller = AnimatorController::FromJson(data, error);
    if (!controller)
      errors.Error(error.empty() ? std::string("the controller could not be read") : error);
    return controller;
  }
};

}  // namespace engine
