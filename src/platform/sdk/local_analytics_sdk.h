// The analytics SDK of the desktop and headless builds: every call becomes a row of the table
// "events" in the local database "analytics.db" of the data folder, beside the preference store.
//
// Contract:
// - Each call is one record: a session number, the time of the call by the injected clock, what
//   was called, and its arguments (AnalyticsRecord). The clock is the caller's: the desktop
//   front end passes the wall clock (seconds since 1970), a headless run its simulated time; the
//   SDK never reads a clock of its own. Without a clock every time is 0.
// - Calls made before Start() are held in memory with their times and written, in the order they
//   were made, right after the start record. Held calls of a process that never starts are lost.
//   Start() a second time is refused (logged).
// - A session is the life of one SDK object; its number is one more than the largest in the
//   file. The device id is made once per database, from `deviceSeed`, and kept in it.
// - Values are bound as SQL parameters; any text is a valid id, name or value. Each record is
//   committed when its call returns (WAL journal, synchronous=NORMAL).
// - A file that cannot be opened or is not an analytics database is left untouched: the error is
//   logged and the session records into memory instead. Write errors are logged; no call throws.
//
// Main thread only.
#pragma once

#include "platform/sdk/analytics_sdk.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One row of the analytics table.
struct AnalyticsRecord {
  int64_t id = 0;       // order of writing, from 1
  int64_t session = 0;  // from 1
  double time = 0.0;    // seconds, by the clock of the SDK that wrote it, when the call was made
  // "start", "device_id", "set_account", "set_account_type", "mission_begin",
  // "mission_completed", "mission_failed" or "event".
  std::string kind;
  // The application id, device id, account id, mission id or event id.
  std::string name;
  // The channel, the account type ("anonymous"), the failure cause, or an event's parameters as
  // a JSON object; empty otherwise.
  std::string detail;
};

class LocalAnalyticsSdk : public AnalyticsSdk {
 public:
  // Seconds; see the contract for which clock.
  using Clock = std::function<double()>;

  static constexpr const char* kFileName = "analytics.db";

  // Records into `folder`/analytics.db, creating the folder and the file as needed.
  static std::unique_ptr<LocalAnalyticsSdk> OpenInFolder(const std::filesystem::path& folder,
                                                         Clock clock, uint64_t deviceSeed);
  // Records into a database that lives in memory only, for tests and as a fallback.
  static std::unique_ptr<LocalAnalyticsSdk> CreateInMemory(Clock clock, uint64_t deviceSeed = 1);

  ~LocalAnalyticsSdk() override;
  LocalAnalyticsSdk(const LocalAnalyticsSdk&) = delete;
  LocalAnalyticsSdk& operator=(const LocalAnalyticsSdk&) = delete;

  void Start(std::string_view appId, std::string_view channel) override;
  std::string DeviceId() override;
  AnalyticsAccount SetAccount(std::string_view accountId) override;
  void SetAccountType(const AnalyticsAccount& account, AnalyticsAccountType type) override;
  void OnMissionBegin(std::string_view missionId) override;
  void OnMissionCompleted(std::string_view missionId) override;
  void OnMissionFailed(std::string_view missionId, std::string_view cause) override;
  void OnEvent(std::string_view eventId,
               const std::map<std::string, std::string>& parameters) override;

  bool started() const;
  int64_t session() const;
  // Calls waiting for Start().
  size_t heldCount() const;
  // Every record of the database, oldest first (other sessions' too).
  std::vector<AnalyticsRecord> Records() const;
  // The database file; empty for an in-memory database (including the fallback). The reference
  // lives as long as the SDK.
  const std::filesystem::path& file() const;

 private:
  struct Impl;
  explicit LocalAnalyticsSdk(std::unique_ptr<Impl> impl);
  void Record(const char* kind, std::string_view name, std::string_view detail);

  std::unique_ptr<Impl> impl_;
};

// Reads every record of the analytics database `file`, oldest first, without creating or
// changing anything. False, with the reason in `error`, if it cannot be read.
bool ReadAnalyticsRecords(const std::filesystem::path& file, std::vector<AnalyticsRecord>& out,
                          std::string& error);

}  // namespace engine
