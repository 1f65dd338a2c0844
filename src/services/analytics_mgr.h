// The analytics wrapper: starts the analytics SDK when the scene starts it, and passes the
// game's missions (one per level played) and custom events to it.
//
// It keeps no state and sends nothing of its own accord; callers decide what is sent and when.
// The static operations may be called before the component has started (the level build reports
// its mission first): the SDK holds such calls until it starts. Through
// engine::SdkServices::Analytics(). Main thread only.
#pragma once

#include "platform/scene/component.h"

#include <cstdint>
#include <string>

namespace brick {

class AnalyticsMgr : public engine::Component {
 public:
  // The event parameter that carries an event's value.
  static constexpr const char* kValueParameter = "Value";

  // Logs "AnalyticsMgr Aware ...".
  void Awake() override;
  // Logs "AnalyticsMgr Start ...", starts the SDK with the game's application id and channel,
  // and makes the device id the account, of the anonymous type.
  void Start() override;

  // Mission ids are written as plain decimal integers.
  static void OnMissionBegin(int32_t missionId);
  static void OnMissionCompleted(int32_t missionId);
  // With an empty failure cause.
  static void OnMissionFailed(int32_t missionId);
  // The custom event `eventId` with one parameter, "Value", holding `value`.
  static void OnEvent(const std::string& eventId, const std::string& value);
};

}  // namespace brick
