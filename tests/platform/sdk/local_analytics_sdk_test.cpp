/*
 * Checks an analytics SDK that keeps each call as a record, in memory or in an SQLite file, and
 * the command that lists such a file. Calls made before Start are held and written behind the
 * start record with their own times. Opening the same folder again continues its session count and
 * device id, while a file that cannot be used is moved aside and replaced. The tests close one SDK
 * before they open the file again or list it.
 */
#include "platform/sdk/local_analytics_sdk.h"

#include "platform/log/log.h"
#include "platform/sdk/analytics_command.h"
#include "platform/sdk/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A clock the test moves by hand.
struct FakeClock {
  double now = 100.0;
  // The returned function points to this object, so the clock has to outlive the SDK that uses it.
  // A change to "now" shows in the next call.
  LocalAnalyticsSdk::Clock fn() {
    return [this] { return now; };
  }
};

// "kind name detail @time" per record, for compact comparisons.
std::vector<std::string> Summary(const std::vector<AnalyticsRecord>& records) {
  std::vector<std::string> out;
  for (const AnalyticsRecord& r : records) {
    // An empty detail leaves two spaces before the time, as in "mission_begin 1  @100".
    out.push_back(r.kind + " " + r.name + " " + r.detail + " @" + DoubleText(r.time));
  }
  return out;
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LocalAnalyticsSdk, HoldsCallsBeforeStartAndWritesThemInOrderAfterTheStart) {
  FakeClock clock;
  auto sdk = LocalAnalyticsSdk::CreateInMemory(clock.fn());
  sdk->OnMissionBegin("1");
  clock.now = 101.5;
  sdk->OnEvent("Level1", {{"Value", "1"}});
  EXPECT_EQ(sdk->heldCount(), 2u);
  EXPECT_TRUE(sdk->Records().empty()) << "nothing is written before the start";

  clock.now = 102.0;
  sdk->Start("APPID", "Channel");
  EXPECT_TRUE(sdk->started());
  EXPECT_EQ(sdk->heldCount(), 0u);
  clock.now = 103.0;
  sdk->OnMissionFailed("1", "");
  // The start record comes first although Start was called third. The held calls keep the times at
  // which they were made, 100 and 101.5, not the 102 of the start.
  EXPECT_EQ(Summary(sdk->Records()),
            (std::vector<std::string>{"start APPID Channel @102", "mission_begin 1  @100",
                                      "event Level1 {\"Value\":\"1\"} @101.5",
                                      "mission_failed 1  @103"}));
  for (const AnalyticsRecord& r : sdk->Records()) EXPECT_EQ(r.session, 1);
}

TEST(LocalAnalyticsSdk, EachCallIsOneRecordWithItsArgumentsVerbatim) {
  auto sdk = LocalAnalyticsSdk::CreateInMemory(nullptr);
  sdk->Start("A", "C");
  // The single quote and semicolon would break an SQL statement put together from text, the double
  // quotes need escaping in JSON, and the last three bytes form one UTF-8 character that must pass
  // unchanged.
  const std::string tricky = "x'); DROP TABLE events; -- \"quoted\" \xe4\xb8\xad";
  AnalyticsAccount account = sdk->SetAccount(tricky);
  EXPECT_EQ(account.accountId, tricky);
  sdk->SetAccountType(account, AnalyticsAccountType::Anonymous);
  sdk->OnMissionBegin("-7");
  sdk->OnMissionCompleted("7");
  sdk->OnMissionFailed("7", "cause");
  sdk->OnEvent("E", {{"b", "2"}, {"a", tricky}});
  std::vector<AnalyticsRecord> r = sdk->Records();
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[1].kind, "set_account");
  EXPECT_EQ(r[1].name, tricky);
  EXPECT_EQ(r[2].kind, "set_account_type");
  EXPECT_EQ(r[2].detail, "anonymous");
  EXPECT_EQ(r[3].kind, "mission_begin");
  EXPECT_EQ(r[3].name, "-7");
  EXPECT_EQ(r[4].kind, "mission_completed");
  EXPECT_EQ(r[5].detail, "cause");
  // The keys come out sorted, "a" before "b", although they were given the other way round. Only
  // the double quotes gain a backslash.
  EXPECT_EQ(r[6].detail,
            "{\"a\":\"x'); DROP TABLE events; -- \\\"quoted\\\" \xe4\xb8\xad\",\"b\":\"2\"}");
  // Ids start at 1 and have no gaps, so the record at index 6 has id 7.
  for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].id, static_cast<int64_t>(i + 1));
  EXPECT_EQ(r[0].time, 0.0) << "no clock: every time is 0";
}

TEST(LocalAnalyticsSdk, SessionsCountUpAndTheDeviceIdStaysWithTheFile) {
  ScopedLogCapture capture;  // the last SDK is never started
  TempFolder folder;
  std::string device;
  {
    auto sdk = LocalAnalyticsSdk::OpenInFolder(folder.path(), nullptr, 7);
    EXPECT_EQ(sdk->file(), folder.path() / "analytics.db");
    EXPECT_EQ(sdk->session(), 1);
    sdk->Start("A", "C");
    device = sdk->DeviceId();
    EXPECT_EQ(device.size(), 32u);
    EXPECT_EQ(sdk->DeviceId(), device);
  }
  {
    // Another seed does not matter once the file has its id.
    auto sdk = LocalAnalyticsSdk::OpenInFolder(folder.path(), nullptr, 8);
    EXPECT_EQ(sdk->session(), 2);
    sdk->Start("A", "C");
    EXPECT_EQ(sdk->DeviceId(), device);
    std::vector<AnalyticsRecord> r = sdk->Records();
    // Reading the device id is itself recorded, so the first session left three records: its start
    // and two reads.
    ASSERT_EQ(r.size(), 5u) << "start and two device id reads, then this session's two";
    EXPECT_EQ(r[3].session, 2);
    EXPECT_EQ(r[4].kind, "device_id");
    EXPECT_EQ(r[4].name, device);
  }
  TempFolder other;
  // A new folder has no stored id, so a new one is made, and it differs from the first.
  EXPECT_NE(LocalAnalyticsSdk::OpenInFolder(other.path(), nullptr, 8)->DeviceId(), device);
}

TEST(LocalAnalyticsSdk, StartingTwiceIsRefused) {
  ScopedLogCapture capture;
  auto sdk = LocalAnalyticsSdk::CreateInMemory(nullptr);
  sdk->Start("A", "C");
  sdk->Start("B", "D");
  EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
  // The second start writes no record, so the first one's stays the only one.
  EXPECT_EQ(sdk->Records().size(), 1u);
}

// Ways an analytics file can be damaged; each leaves something at the file's name.
struct AnalyticsDamage {
  const char* name;
  void (*make)(const fs::path& file);
};

void WriteText(const fs::path& file, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file on
  // return. Existing content is replaced.
  std::ofstream(file, std::ios::binary) << bytes;
}

void Junk(const fs::path& file) {
  WriteText(file, "this is not a database, just some bytes of text for the test");
}

void Truncated(const fs::path& file) {
  {
    ScopedLogCapture quiet;  // never started
    auto sdk = LocalAnalyticsSdk::OpenInFolder(file.parent_path(), nullptr, 1);
    sdk->Start("A", "C");
    // 300 names of more than 200 characters make the file many pages long, so cutting it in half
    // loses real content.
    for (int i = 0; i < 300; ++i) sdk->OnMissionBegin(std::string(200, 'x') + std::to_string(i));
  }
  std::string bytes = ReadBytes(file);
  // SQLite files consist of whole pages of at least 512 bytes, so half the size is a multiple of
  // 256. Adding 100 therefore puts the cut inside a page.
  WriteText(file, bytes.substr(0, bytes.size() / 2 + 100));
}

// Makes a valid SQLite database with an unrelated table, so it can be told apart only by what it
// contains, not by failing to open.
void Foreign(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE recipes(name TEXT); INSERT INTO recipes VALUES('bread');", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
}

void AFolder(const fs::path& file) {
  fs::create_directory(file);
  // The note inside shows later that the folder was moved with its content, not deleted.
  WriteText(file / "note", "kept");
}

TEST(LocalAnalyticsSdk, ADamagedFileIsMovedAsideAndANewOneTakesItsPlace) {
  const AnalyticsDamage cases[] = {
      {"text", Junk}, {"truncated", Truncated}, {"foreign", Foreign}, {"a folder", AFolder}};
  for (const AnalyticsDamage& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path file = folder.path() / "analytics.db";
    c.make(file);
    const bool isFolder = fs::is_directory(file);
    // Read before the SDK opens the file, so the later comparison shows that the bytes were moved
    // unchanged. For a folder the note is compared instead.
    const std::string damaged = isFolder ? std::string() : ReadBytes(file);

    ScopedLogCapture capture;
    {
      auto sdk = LocalAnalyticsSdk::OpenInFolder(folder.path(), nullptr, 1);
      EXPECT_EQ(sdk->file(), file) << "not in memory";
      EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
      EXPECT_TRUE(capture->Contains((folder.path() / "analytics.db.damaged-1").string()));
      sdk->Start("A", "C");
    }
    fs::path aside = folder.path() / "analytics.db.damaged-1";
    if (isFolder) {
      EXPECT_EQ(ReadBytes(aside / "note"), "kept");
    } else {
      EXPECT_EQ(ReadBytes(aside), damaged);
    }
    // The next session finds the new file and counts on from it.
    auto next = LocalAnalyticsSdk::OpenInFolder(folder.path(), nullptr, 1);
    EXPECT_EQ(next->session(), 2);
    // The capture spans both openings, so a count still at 1 means that the second one found
    // nothing wrong.
    EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
    next->Start("A", "C");
  }
}

class AnalyticsCommand : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    // Clears both streams first, so the checks after a run see only that run's output. The result
    // is the command's exit code.
    out_.str("");
    err_.str("");
    return RunAnalyticsCommand(args, folder_.path(), out_, err_);
  }
  // The SDK goes out of scope at the end, which closes the file before the command reads it.
  void Record() {
    FakeClock clock;
    auto sdk = LocalAnalyticsSdk::OpenInFolder(folder_.path(), clock.fn(), 1);
    sdk->Start("APP", "Chan");
    clock.now = 100.25;
    // Contains a real tab. The text listing separates its six columns with tabs, so this one has
    // to come out as a backslash and a "t".
    sdk->OnMissionFailed("3", "tab\there");
  }
  TempFolder folder_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(AnalyticsCommand, ListsOneLinePerRecordAsTextOrJson) {
  Record();
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(out_.str(),
            "1\t1\t100.000\tstart\tAPP\tChan\n"
            "2\t1\t100.250\tmission_failed\t3\ttab\\there\n");
  EXPECT_EQ(Run({"--json"}), 0);
  EXPECT_EQ(out_.str(),
            "{\"id\":1,\"session\":1,\"time\":100.0,\"kind\":\"start\",\"name\":\"APP\","
            "\"detail\":\"Chan\"}\n"
            "{\"id\":2,\"session\":1,\"time\":100.25,\"kind\":\"mission_failed\",\"name\":\"3\","
            "\"detail\":\"tab\\there\"}\n");
}

TEST_F(AnalyticsCommand, ReportsWhatItCannotListWithoutCreatingAnything) {
  // A missing file is not a failure: the exit code is 0, the notice goes to the error stream, and
  // no database is created by looking.
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(out_.str(), "");
  EXPECT_NE(err_.str().find("nothing recorded yet"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_.path() / "analytics.db"));

  // An unknown option gives 2, which keeps it apart from the 1 for a file that cannot be read.
  EXPECT_EQ(Run({"--yaml"}), 2);
  EXPECT_NE(err_.str().find("usage"), std::string::npos);

  std::ofstream(folder_.path() / "analytics.db") << "not a database, at all, in any way";
  EXPECT_EQ(Run({}), 1);
  EXPECT_NE(err_.str().find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace engine
