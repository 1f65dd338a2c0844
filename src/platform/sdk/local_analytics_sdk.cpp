/*
 * Keeps analytics calls as rows of an SQLite events table, each with a session number, a clock
 * time, a kind, a name and a detail. The public calls that report something go through Record,
 * which holds them in memory until Start and writes them straight to the table afterwards. Opening
 * a file checks its version stamp and tables first; a damaged file is moved aside and replaced,
 * and if no file can be used the session falls back to an in-memory database. Without even that,
 * the prepared insert statement stays null, and Record tests it to drop calls. Records and
 * ReadAnalyticsRecords read the table back through one shared query.
 */
#include "platform/sdk/local_analytics_sdk.h"

#include "platform/log/log.h"
#include "platform/random/random.h"

#include "platform/sqlite/damaged_file.h"
#include "platform/sqlite/sqlite_handles.h"

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <system_error>
#include <utility>

namespace engine {
namespace {

using sqlite::BindText;
using sqlite::ColumnText;
using sqlite::Db;
using sqlite::ErrorText;
using sqlite::Prepare;
using sqlite::Stmt;

namespace fs = std::filesystem;

// Stamped into the file's user_version when the tables are made; any other version is a file
// this build does not write to.
constexpr int kSchemaVersion = 1;
// Records are written on the main thread: a lock held elsewhere is waited for briefly only.
constexpr int kBusyTimeoutMs = 30;
// Key of the meta row holding the device id. Files already written use it, so under another key
// their saved id would no longer be found.
constexpr const char* kDeviceIdKey = "device_id";

// The column names are repeated in PrepareSchema's check, the insert statement and ReadRecords, so
// a change here must reach all of them and raise kSchemaVersion. AUTOINCREMENT never reuses an id,
// so ordering by id gives the order of writing.
constexpr const char* kSchemaSql =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS events("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  session INTEGER NOT NULL,"
    "  time REAL NOT NULL,"
    "  kind TEXT NOT NULL,"
    "  name TEXT NOT NULL,"
    "  detail TEXT NOT NULL);";

// Runs every statement in `sql` and discards any rows. On failure the reason stays on the
// connection, for ErrorText or SqliteError to read.
bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The first column of the first row as an integer; `fallback` when there is no row.
bool QueryInt64(sqlite3* db, const char* sql, int64_t fallback, int64_t& out) {
  Stmt s = Prepare(db, sql);
  if (!s) return false;
  int rc = sqlite3_step(s.get());
  out = rc == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : fallback;
  // After any other result the step failed and `out` holds only the fallback, so callers must test
  // the return value before using it.
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// Why a file could not be used.
struct OpenError {
  std::string reason;
  bool damaged = false;  // its contents are not an analytics database of this version
};

// A failure of SQLite on the file: damage when the contents are not a database or are corrupt.
OpenError SqliteError(sqlite3* db) {
  // An extended code carries its primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
  // 779 & 0xff is 11, SQLITE_CORRUPT. Without the mask such variants would not count as damage.
  int primary = sqlite3_extended_errcode(db) & 0xff;
  return {ErrorText(db), primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT};
}

// Makes the tables of a new file, or checks that an existing file has them. Empty on success.
std::string PrepareSchema(sqlite3* db, bool& damaged) {
  damaged = false;
  int64_t version = 0;
  if (!QueryInt64(db, "PRAGMA user_version", 0, version)) {
    damaged = SqliteError(db).damaged;
    return ErrorText(db);
  }
  int64_t objects = 0;
  // SQLite reports version 0 for a file never stamped, which may be new or may belong to another
  // program. Only a count of 0 objects marks it as new.
  if (version == 0 && !QueryInt64(db, "SELECT count(*) FROM sqlite_master", 0, objects)) {
    damaged = SqliteError(db).damaged;
    return ErrorText(db);
  }
  if (version == 0 && objects > 0) {
    damaged = true;
    return "a database of something else (tables but no version stamp)";
  }
  if (version == 0) {
    if (!Exec(db, kSchemaSql)) return ErrorText(db);
    std::string stamp = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
    if (!Exec(db, stamp.c_str())) return ErrorText(db);
  } else if (version != kSchemaVersion) {
    damaged = true;
    return "not an analytics database of this version (user_version " + std::to_string(version) +
           ")";
  }
  // A file with the right stamp but not our tables fails here.
  if (!Prepare(db, "SELECT id, session, time, kind, name, detail FROM events LIMIT 0") ||
      !Prepare(db, "SELECT key, value FROM meta LIMIT 0")) {
    // Preparing alone resolves the table and column names, so a missing one is found without
    // reading a row.
    damaged = true;
    return ErrorText(db);
  }
  return {};
}

// Returns null if the database cannot be opened or its tables cannot be made. The damage flag is
// ignored, since there is no file to move aside.
Db OpenMemory() {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Db db(raw);
  bool damaged = false;
  if (db && !PrepareSchema(db.get(), damaged).empty()) db.reset();
  return db;
}

// Opens or creates the file; null (with the reason) if it cannot be used.
Db OpenFile(const fs::path& file, OpenError& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    error = {"cannot create the folder: " + ec.message()};
    return nullptr;
  }
  if (sqlite::StandsInTheWay(file)) {
    // Marked as damaged so that OpenOrReplace moves the obstacle aside and tries again.
    error = {"it is not a file", true};
    return nullptr;
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(sqlite::AbsolutePath(file).c_str(), &raw,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite can hand back a connection even when opening fails. It is owned before the result is
  // checked, so the early return releases it and SqliteError can still read the reason from it.
  Db db(raw);
  if (rc != SQLITE_OK) {
    error = SqliteError(db.get());
    return nullptr;
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  // The schema first: a file found damaged is moved aside as it was found, unchanged.
  error.reason = PrepareSchema(db.get(), error.damaged);
  if (!error.reason.empty()) return nullptr;
  if (!Exec(db.get(), sqlite::kJournalModePragma) || !Exec(db.get(), "PRAGMA synchronous=NORMAL") ||
      !sqlite::BoundWriteAheadLog(db.get())) {
    error = SqliteError(db.get());
    return nullptr;
  }
  return db;
}

// The file opened, or, when its contents are damaged, moved aside (one log line naming both
// names) and replaced by a new one, as the preference store does.
Db OpenOrReplace(const fs::path& file, OpenError& error) {
  Db db = OpenFile(file, error);
  // A failure that is not damage, such as a locked file, leaves the file where it is and gives
  // null.
  if (db || !error.damaged) return db;
  std::optional<fs::path> moved = sqlite::MoveAside(file, "LocalAnalyticsSdk: the records");
  if (!moved) return nullptr;
  log::Error("LocalAnalyticsSdk: ", file.string(), " cannot be read (", error.reason,
             "); moved aside to ", moved->string(), " and replaced by an empty file");
  // Tried once more only. A second failure overwrites `error`, so the caller logs the latest
  // reason.
  return OpenFile(file, error);
}

// 32 lower-case hexadecimal digits.
std::string MakeDeviceId(uint64_t seed) {
  // The same seed gives the same id. Each of the four numbers is padded to eight digits, so 0x2a
  // becomes "0000002a" and the length stays 32; the ninth char of `part` is the terminator.
  Pcg32 rng(seed);
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(rng.NextU32()));
    id += part;
  }
  return id;
}

// The text stored in the detail column. A value outside the enumerators falls past the switch to
// "unknown".
const char* AccountTypeName(AnalyticsAccountType type) {
  switch (type) {
    case AnalyticsAccountType::Anonymous:
      return "anonymous";
  }
  return "unknown";
}

}  // namespace

struct LocalAnalyticsSdk::Impl {
  // One call with the time it was made, so that a record written later by Start keeps its own
  // time.
  struct Held {
    double time;
    std::string kind;
    std::string name;
    std::string detail;
  };

  // Declared before `insert`: members are destroyed in reverse order, so the statement is
  // finalized before its connection closes.
  Db db;
  // Stays empty when the database is in memory.
  fs::path file;
  Clock clock;
  uint64_t deviceSeed = 1;
  int64_t session = 1;
  bool started = false;
  std::vector<Held> held;
  std::string deviceId;  // cached once read or made
  Stmt insert;

  double Now() const { return clock ? clock() : 0.0; }

  bool Init() {
    insert = Prepare(db.get(),
                     "INSERT INTO events(session, time, kind, name, detail) VALUES(?, ?, ?, ?, ?)");
    int64_t last = 0;
    // MAX over an empty table is NULL, which COALESCE turns into 0, so a new file starts with
    // session 1; a file whose highest session is 4 gives 5. A session that writes no rows leaves
    // its number to the next one.
    if (!insert || !QueryInt64(db.get(), "SELECT COALESCE(MAX(session), 0) FROM events", 0, last))
      return false;
    session = last + 1;
    return true;
  }

  // Binds in the order of the column list in Init's INSERT; parameter numbers start at 1. A record
  // that cannot be written is logged and dropped, not retried.
  void Write(const Held& r) {
    sqlite3_stmt* s = insert.get();
    sqlite3_bind_int64(s, 1, session);
    sqlite3_bind_double(s, 2, r.time);
    BindText(s, 3, r.kind);
    BindText(s, 4, r.name);
    BindText(s, 5, r.detail);
    if (sqlite3_step(s) != SQLITE_DONE) {
      log::Error("LocalAnalyticsSdk: cannot write the ", r.kind, " record to ", file.string(), ": ",
                 ErrorText(db.get()));
    }
    // SQLite refuses new bindings on a stepped statement until it is reset, so the next Write
    // depends on this, after a failure too.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }

  // A saved id wins over the seed, so a file keeps its id when a later run passes another seed. If
  // the new id cannot be saved, it is still returned and serves for this session.
  std::string LoadOrMakeDeviceId() {
    Stmt get = Prepare(db.get(), "SELECT value FROM meta WHERE key = ?");
    if (get) {
      BindText(get.get(), 1, kDeviceIdKey);
      if (sqlite3_step(get.get()) == SQLITE_ROW) return ColumnText(get.get(), 0);
    }
    std::string id = MakeDeviceId(deviceSeed);
    Stmt put = Prepare(db.get(), "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
    bool saved = false;
    if (put) {
      BindText(put.get(), 1, kDeviceIdKey);
      BindText(put.get(), 2, id);
      saved = sqlite3_step(put.get()) == SQLITE_DONE;
    }
    if (!saved) log::Error("LocalAnalyticsSdk: cannot save the device id: ", ErrorText(db.get()));
    return id;
  }
};

// Does not return null: each failure ends in the in-memory fallback.
std::unique_ptr<LocalAnalyticsSdk> LocalAnalyticsSdk::OpenInFolder(const fs::path& folder,
                                                                   Clock clock,
                                                                   uint64_t deviceSeed) {
  auto impl = std::make_unique<Impl>();
  fs::path file = folder / kFileName;
  OpenError error;
  impl->db = OpenOrReplace(file, error);
  if (impl->db) {
    impl->file = file;
    // Copied, not moved, because the fallback below still needs the clock if Init fails.
    impl->clock = clock;
    impl->deviceSeed = deviceSeed;
    if (impl->Init()) {
      return std::unique_ptr<LocalAnalyticsSdk>(new LocalAnalyticsSdk(std::move(impl)));
    }
    error.reason = ErrorText(impl->db.get());
  }
  log::Error("LocalAnalyticsSdk: cannot use ", file.string(), " (", error.reason,
             "); this session's analytics stay in memory");
  return CreateInMemory(std::move(clock), deviceSeed);
}

std::unique_ptr<LocalAnalyticsSdk> LocalAnalyticsSdk::CreateInMemory(Clock clock,
                                                                     uint64_t deviceSeed) {
  auto impl = std::make_unique<Impl>();
  impl->db = OpenMemory();
  impl->clock = std::move(clock);
  impl->deviceSeed = deviceSeed;
  // The object is returned even so. Callers need no null check, and Record and Records do nothing
  // without a database.
  if (!impl->db || !impl->Init()) {
    log::Error("LocalAnalyticsSdk: cannot make an in-memory database; analytics are dropped");
  }
  return std::unique_ptr<LocalAnalyticsSdk>(new LocalAnalyticsSdk(std::move(impl)));
}

LocalAnalyticsSdk::LocalAnalyticsSdk(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LocalAnalyticsSdk::~LocalAnalyticsSdk() {
  if (!impl_->held.empty()) {
    log::Warning("LocalAnalyticsSdk: ", impl_->held.size(),
                 " analytics calls were never sent (the SDK was not started)");
  }
}

void LocalAnalyticsSdk::Record(const char* kind, std::string_view name, std::string_view detail) {
  // The time is taken here, before the choice between writing and holding.
  Impl::Held r{impl_->Now(), kind, std::string(name), std::string(detail)};
  // Tested before holding, so that without a database `held` does not grow and the destructor has
  // nothing to warn about.
  if (!impl_->insert) return;  // no database at all: logged when made
  if (impl_->started) {
    impl_->Write(r);
  } else {
    impl_->held.push_back(std::move(r));
  }
}

void LocalAnalyticsSdk::Start(std::string_view appId, std::string_view channel) {
  if (impl_->started) {
    log::Error("LocalAnalyticsSdk: Start called again; the session is already started");
    return;
  }
  // Set before Record, which would otherwise hold the start record behind the earlier calls. With
  // an event made at 0.5 s and Start at 2.0 s, the start row gets the lower id but the later time.
  impl_->started = true;
  Record("start", appId, channel);
  for (const Impl::Held& r : impl_->held) impl_->Write(r);
  impl_->held.clear();
}

// Each call adds a record, even when the id comes from the cache. Before Start that record is
// held, but a newly made id is saved to the meta table at once.
std::string LocalAnalyticsSdk::DeviceId() {
  if (impl_->deviceId.empty()) {
    impl_->deviceId = impl_->insert ? impl_->LoadOrMakeDeviceId() : MakeDeviceId(impl_->deviceSeed);
  }
  Record("device_id", impl_->deviceId, "");
  return impl_->deviceId;
}

// The account is not remembered here; the returned value carries the id back to SetAccountType.
AnalyticsAccount LocalAnalyticsSdk::SetAccount(std::string_view accountId) {
  Record("set_account", accountId, "");
  return AnalyticsAccount{std::string(accountId)};
}

void LocalAnalyticsSdk::SetAccountType(const AnalyticsAccount& account, AnalyticsAccountType type) {
  Record("set_account_type", account.accountId, AccountTypeName(type));
}

void LocalAnalyticsSdk::OnMissionBegin(std::string_view missionId) {
  Record("mission_begin", missionId, "");
}

void LocalAnalyticsSdk::OnMissionCompleted(std::string_view missionId) {
  Record("mission_completed", missionId, "");
}

void LocalAnalyticsSdk::OnMissionFailed(std::string_view missionId, std::string_view cause) {
  Record("mission_failed", missionId, cause);
}

void LocalAnalyticsSdk::OnEvent(std::string_view eventId,
                                const std::map<std::string, std::string>& parameters) {
  // Made an object explicitly, so an empty map is stored as {} and not as null. Values stay
  // strings: level = 3 becomes {"level":"3"}.
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : parameters) object[key] = value;
  // Invalid UTF-8 is replaced rather than thrown on: a bad value never loses the event.
  Record("event", eventId, object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool LocalAnalyticsSdk::started() const {
  return impl_->started;
}

int64_t LocalAnalyticsSdk::session() const {
  return impl_->session;
}

size_t LocalAnalyticsSdk::heldCount() const {
  return impl_->held.size();
}

const fs::path& LocalAnalyticsSdk::file() const {
  return impl_->file;
}

namespace {

bool ReadRecords(sqlite3* db, std::vector<AnalyticsRecord>& out, std::string& error) {
  Stmt s = Prepare(db, "SELECT id, session, time, kind, name, detail FROM events ORDER BY id");
  if (!s) {
    error = ErrorText(db);
    return false;
  }
  // Cleared only once the query is prepared: a failure before this leaves `out` untouched, while
  // one during the loop leaves the rows read so far.
  out.clear();
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    AnalyticsRecord r;
    r.id = sqlite3_column_int64(s.get(), 0);
    r.session = sqlite3_column_int64(s.get(), 1);
    r.time = sqlite3_column_double(s.get(), 2);
    r.kind = ColumnText(s.get(), 3);
    r.name = ColumnText(s.get(), 4);
    r.detail = ColumnText(s.get(), 5);
    out.push_back(std::move(r));
  }
  // The loop ends on anything but a row, and only SQLITE_DONE means the table was read to its end.
  if (rc != SQLITE_DONE) {
    error = ErrorText(db);
    return false;
  }
  return true;
}

}  // namespace

// Held calls are not included, as they have no row yet. After a read error the result is the rows
// read before it.
std::vector<AnalyticsRecord> LocalAnalyticsSdk::Records() const {
  std::vector<AnalyticsRecord> out;
  std::string error;
  if (impl_->db && !ReadRecords(impl_->db.get(), out, error)) {
    log::Error("LocalAnalyticsSdk: cannot read the records: ", error);
  }
  return out;
}

bool ReadAnalyticsRecords(const fs::path& file, std::vector<AnalyticsRecord>& out,
                          std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = "no such file";
    return false;
  }
  sqlite3* raw = nullptr;
  // Opened read-only, so reading neither creates a file nor stamps one. The version is not
  // checked; a file without the expected table or columns fails when ReadRecords prepares its
  // query.
  int rc = sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) {
    error = ErrorText(db.get());
    return false;
  }
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  return ReadRecords(db.get(), out, error);
}

}  // namespace engine
