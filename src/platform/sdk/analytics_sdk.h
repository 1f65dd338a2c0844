// The game-analytics SDK as the game uses it: a session started with the game's application id
// and channel, an account, missions (one per level played) and custom events.
//
// The SDK owns its session, account and queue of events; callers get nothing back but the
// device id and the account. An implementation accepts calls made before Start() and keeps them
// until it has started. Main thread only.
//
// Implementation: LocalAnalyticsSdk (a table of a local database).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

enum class AnalyticsAccountType { Anonymous };

// An account of the analytics service, as SetAccount returns it.
struct AnalyticsAccount {
  std::string accountId;
};

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;

  // Starts the session. `appId` names the game at the service, `channel` its distribution.
  virtual void Start(std::string_view appId, std::string_view channel) = 0;
  // The id of this device at the service: the same on every call and in every session.
  virtual std::string DeviceId() = 0;
  // Makes `accountId` the session's account and returns it.
  virtual AnalyticsAccount SetAccount(std::string_view accountId) = 0;
  virtual void SetAccountType(const AnalyticsAccount& account, AnalyticsAccountType type) = 0;

  virtual void OnMissionBegin(std::string_view missionId) = 0;
  virtual void OnMissionCompleted(std::string_view missionId) = 0;
  virtual void OnMissionFailed(std::string_view missionId, std::string_view cause) = 0;
  // A custom event `eventId` with its parameters (name to value).
  virtual void OnEvent(std::string_view eventId,
                       const std::map<std::string, std::string>& parameters) = 0;
};

}  // namespace engine
