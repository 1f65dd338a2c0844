/*
 * Checks what the analytics calls send by pointing them at an in-memory SDK and comparing its
 * records as lines of text. The SDK is installed before a test body runs and removed after it, and
 * its clock is a plain member that the test moves by hand. The last test instead looks the service
 * components up by name in the registry.
 */
#include "services/analytics_mgr.h"

#include "data/global.h"
#include "platform/log/log.h"
#include "platform/resources/component_registry.h"
#include "platform/scene/scene.h"
#include "platform/sdk/local_analytics_sdk.h"
#include "platform/sdk/sdk_services.h"
#include "services/vossel_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brick {
namespace {

using engine::LogLevel;

class AnalyticsMgrTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::SdkServices::UseAnalytics(sdk_); }
  void TearDown() override { engine::SdkServices::UseAnalytics(nullptr); }

  // "kind name detail" per record.
  std::vector<std::string> Records() const {
    // A record without detail still gets the separating space, which is why expected lines such as
    // "mission_begin 3 " end in one.
    std::vector<std::string> out;
    for (const engine::AnalyticsRecord& r : sdk_->Records())
      out.push_back(r.kind + " " + r.name + " " + r.detail);
    return out;
  }

  engine::ScopedLogCapture capture_;
  // Declared before the SDK, whose clock reads it through this.
  double now_ = 0.0;
  std::shared_ptr<engine::LocalAnalyticsSdk> sdk_ =
      engine::LocalAnalyticsSdk::CreateInMemory([this] { return now_; });
  engine::Scene scene_;
};

TEST_F(AnalyticsMgrTest, StartsTheSdkAndSendsAMissionBegunBeforeItStarted) {
  scene_.CreateObject("AnalyticsMgr")->AddComponent<AnalyticsMgr>();
  EXPECT_TRUE(capture_->Has(LogLevel::Info, "AnalyticsMgr Aware ..."));
  // The level build reports its mission before the engine starts this component.
  now_ = 1.0;
  // Made at time 1, before the SDK has started, so the call has to be held; the step at time 2
  // starts the component, and the record follows the start record.
  AnalyticsMgr::OnMissionBegin(3);
  EXPECT_FALSE(sdk_->started());
  now_ = 2.0;
  scene_.Step(0.02f);
  EXPECT_TRUE(capture_->Has(LogLevel::Info, "AnalyticsMgr Start ..."));
  const std::string device = sdk_->DeviceId();
  const std::string start =
      "start " + std::string(Global::AnalyticsAppId) + " " + std::string(Global::AnalyticsChannel);
  std::vector<std::string> records = Records();
  // Stops here on too few records, because resize would otherwise pad the list with empty strings.
  ASSERT_GE(records.size(), 5u);
  records.resize(5);  // without this test's own device id read
  EXPECT_EQ(records,
            (std::vector<std::string>{start, "mission_begin 3 ", "device_id " + device + " ",
                                      "set_account " + device + " ",
                                      "set_account_type " + device + " anonymous"}));
  EXPECT_EQ(sdk_->Records()[1].time, 1.0) << "a held call keeps the time it was made";
}

// No AnalyticsMgr is added to the scene: the static calls work on the installed SDK alone, which
// the test starts itself.
TEST_F(AnalyticsMgrTest, MissionsAndEventsCarryTheirIdsAndValueAsText) {
  sdk_->Start("A", "C");
  AnalyticsMgr::OnMissionCompleted(3);
  AnalyticsMgr::OnEvent("Level3", "3");
  AnalyticsMgr::OnMissionFailed(3);
  AnalyticsMgr::OnMissionBegin(-12);
  AnalyticsMgr::OnEvent("Lucky2", "Lucky2");
  EXPECT_EQ(Records(),
            (std::vector<std::string>{
                "start A C", "mission_completed 3 ", "event Level3 {\"Value\":\"3\"}",
                "mission_failed 3 ", "mission_begin -12 ", "event Lucky2 {\"Value\":\"Lucky2\"}"}));
}

TEST(ServiceComponents, AreNamedForTemplates) {
  const auto& registry = engine::ComponentRegistry::Instance();
  // The next line dereferences the result, so a missing name has to end the test here.
  ASSERT_NE(registry.Find("AnalyticsMgr"), nullptr);
  EXPECT_EQ(registry.Find("AnalyticsMgr")->type(), typeid(AnalyticsMgr));
  ASSERT_NE(registry.Find("VosselUtil"), nullptr);
  EXPECT_EQ(registry.Find("VosselUtil")->type(), typeid(VosselUtil));
}

}  // namespace
}  // namespace brick
