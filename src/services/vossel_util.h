// The engine-side half of the game's native plugin: a scene component that the game does not
// call. Its share only logs "NativeShare". (The plugin object itself, which the game does call,
// is engine::VosselUtilPlugin, reached through SdkInterface.)
#pragma once

#include "platform/scene/component.h"

#include <string>

namespace engine {
class Scene;
}

namespace brick {

class VosselUtil : public engine::Component {
 public:
  // The name of the object Instance() creates: the component's full type name.
  static constexpr const char* kObjectName = "brick::VosselUtil";

  // The VosselUtil of `scene`; if there is none, a new object named kObjectName with one.
  static VosselUtil* Instance(engine::Scene& scene);

  // Logs "NativeShare"; shares nothing. `texture` is a picture's resource path.
  void SysShare(const std::string& text, const std::string& url, const std::string& texture);
};

}  // namespace brick
