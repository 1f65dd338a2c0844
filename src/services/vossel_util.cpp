/*
 * Finds the scene's component or creates one on a new object; its share call ignores all three
 * arguments and only logs.
 */
#include "services/vossel_util.h"

#include "platform/log/log.h"
#include "platform/scene/scene.h"

namespace brick {

VosselUtil* VosselUtil::Instance(engine::Scene& scene) {
  if (auto* found = scene.FindObjectOfType<VosselUtil>()) return found;
  return scene.CreateObject(kObjectName)->AddComponent<VosselUtil>();
}

void VosselUtil::SysShare(const std::string&, const std::string&, const std::string&) {
  engine::log::Info("NativeShare");
}

}  // namespace brick
