/*
 * Hands the game's mission and event calls straight to the analytics SDK, fetching the service
 * anew in each method, so no handle is held between calls. Only Start configures the SDK, starting
 * it before it names the account.
 */
#include "services/analytics_mgr.h"

#include "data/global.h"
#include "platform/log/log.h"
#include "platform/sdk/sdk_services.h"

#include <string>

namespace brick {

void AnalyticsMgr::Awake() {
  engine::log::Info("AnalyticsMgr Aware ...");
}

void AnalyticsMgr::Start() {
  engine::log::Info("AnalyticsMgr Start ...");
  auto sdk = engine::SdkServices::Analytics();
  sdk->Start(Global::AnalyticsAppId, Global::AnalyticsChannel);
  // SetAccountType needs the account returned here, so the account has to be set before its type
  // can be.
  engine::AnalyticsAccount account = sdk->SetAccount(sdk->DeviceId());
  sdk->SetAccountType(account, engine::AnalyticsAccountType::Anonymous);
}

void AnalyticsMgr::OnMissionBegin(int32_t missionId) {
  engine::SdkServices::Analytics()->OnMissionBegin(std::to_string(missionId));
}

void AnalyticsMgr::OnMissionCompleted(int32_t missionId) {
  engine::SdkServices::Analytics()->OnMissionCompleted(std::to_string(missionId));
}

void AnalyticsMgr::OnMissionFailed(int32_t missionId) {
  engine::SdkServices::Analytics()->OnMissionFailed(std::to_string(missionId), "");
}

void AnalyticsMgr::OnEvent(const std::string& eventId, const std::string& value) {
  engine::SdkServices::Analytics()->OnEvent(eventId, {{kValueParameter, value}});
}

}  // namespace brick
