#include "platform/prefs/preference_store.h"

#include "platform/log/log.h"

#include "platform/sqlite/damaged_file.h"
#include "platform/sqlite/sqlite_handles.h"

#ifdef __EMSCRIPTEN__
#include "platform/prefs/web_saves.h"

#include <set>
#endif

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <system_error>

namespace engine {
namespace {

using sqlite::BindText;
using sqlite::ColumnText;
using sqlite::Db;
using sqlite::ErrorText;
using sqlite::Prepare;
using sqlite::Stmt;

// Stamped into the file's user_version when the table is created; any other version is a file
// this build cannot read.
constexpr int kSchemaVersion = 1;

constexpr int kIntMin = std::numeric_limits<int32_t>::min();
constexpr int kIntMax = std::numeric_limits<int32_t>::max();

int SaturatedSum(int a, int b) {
  int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > kIntMax) return kIntMax;
  if (sum < kIntMin) return kIntMin;
  return static_cast<int>(sum);
}

// Resets a prepared statement and drops its bindings when a call is done with it.
class StmtUse {
 public:
  explicit StmtUse(sqlite3_stmt* s) : s_(s) {}
  ~StmtUse() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StmtUse(const StmtUse&) = delete;
  StmtUse& operator=(const StmtUse&) = delete;

 private:
  sqlite3_stmt* s_;
};

// An INTEGER column that fits in 32 bits.
std::optional<int> ColumnInt32(sqlite3_stmt* s, int column) {
  if (sqlite3_column_type(s, column) != SQLITE_INTEGER) return std::nullopt;
  sqlite3_int64 v = sqlite3_column_int64(s, column);
  if (v < kIntMin || v > kIntMax) return std::nullopt;
  return static_cast<int>(v);
}

PrefEntry EntryFromValue(std::string key, sqlite3_stmt* s, int column) {
  PrefEntry e;
  e.key = std::move(key);
  // The kind is read before the value is fetched as text, which converts it.
  if (ColumnInt32(s, column)) {
    e.kind = PrefKind::Int;
  } else if (sqlite3_column_type(s, column) == SQLITE_TEXT) {
    e.kind = PrefKind::String;
  }
  e.value = ColumnText(s, column);
  return e;
}

PrefEntry IntEntry(std::string_view key, int value) {
  return {std::string(key), PrefKind::Int, Concat(value)};
}

// The value of an integer entry; entries of the other kinds have none.
std::optional<int> IntValue(const PrefEntry& e) {
  int v = 0;
  if (e.kind != PrefKind::Int) return std::nullopt;
  auto [end, ec] = std::from_chars(e.value.data(), e.value.data() + e.value.size(), v);
  if (ec != std::errc() || end != e.value.data() + e.value.size()) return std::nullopt;
  return v;
}

// Runs a query and reads the first column of its first row as text (empty when no row).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  Stmt s = Prepare(db, sql);
  if (!s) return sqlite3_errcode(db);
  int rc = sqlite3_step(s.get());
  if (rc == SQLITE_ROW) {
    out = ColumnText(s.get(), 0);
    return SQLITE_OK;
  }
  out.clear();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, int& out) {
  out = 0;
  Stmt s = Prepare(db, sql);
  if (!s) return sqlite3_errcode(db);
  int rc = sqlite3_step(s.get());
  if (rc == SQLITE_ROW) out = sqlite3_column_int(s.get(), 0);
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

using Entries = std::map<std::string, PrefEntry, std::less<>>;

// What opening a file found.
enum class OpenOutcome {
  Ready,        // a readable preference store (perhaps just created), its entries loaded
  Damaged,      // its contents cannot be read as a preference store: move it aside
  ReadOnly,     // it can be read but this process may not write it: open it read-only
  Unreachable,  // the file could not be reached at all: leave it alone
};

struct OpenResult {
  Db db;
  Entries entries;
  OpenOutcome outcome = OpenOutcome::Unreachable;
  std::string reason;
};

OpenResult Fail(OpenOutcome outcome, std::string reason) {
  OpenResult r;
  r.outcome = outcome;
  r.reason = std::move(reason);
  return r;
}

// Corrupt pages, a file that is not a database, or a damaged header.
bool IsContentError(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A file or folder this process may not write.
bool IsPermissionError(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_CANTOPEN ||
         primary == SQLITE_AUTH;
}

OpenResult FailFromCode(sqlite3* db, int rc, const char* step) {
  std::string reason = Concat(step, ": ", ErrorText(db));
  if (IsContentError(rc)) return Fail(OpenOutcome::Damaged, reason);
  return Fail(IsPermissionError(rc) ? OpenOutcome::ReadOnly : OpenOutcome::Unreachable, reason);
}

// The same for the first reads of an opened file. There a plain SQLITE_ERROR comes from the
// file's own header ("unsupported file format"), and SQLITE_NOMEM from a schema whose damaged
// records ask for more memory than SQLite will give: left alone, such a file would keep every
// later session in memory, so both count as damage too.
OpenResult FailReading(sqlite3* db, int rc, const char* step) {
  int primary = rc & 0xff;
  if (primary == SQLITE_ERROR || primary == SQLITE_NOMEM) {
    return Fail(OpenOutcome::Damaged, Concat(step, ": ", ErrorText(db)));
  }
  return FailFromCode(db, rc, step);
}

// SQLite opened the file read-only although it was asked to write. When the process may write
// the file and its folder, its header says no SQLite may (a write version above 2): every save
// would fail in every session, so that is damage. Otherwise it is only this process that may not.
OpenResult FailReadOnly(sqlite3* db) {
  const char* name = sqlite3_db_filename(db, "main");
  std::string folder = name ? std::filesystem::path(name).parent_path().string() : std::string();
  if (name && *name && access(name, W_OK) == 0 && access(folder.c_str(), W_OK) == 0) {
    return Fail(OpenOutcome::Damaged, "its header forbids writing to it");
  }
  return Fail(OpenOutcome::ReadOnly, "no permission to write it");
}

// The table holds exactly the columns (key primary key, value).
bool HasPreferenceTable(sqlite3* db) {
  Stmt s = Prepare(db, "PRAGMA table_info(prefs)");
  if (!s) return false;
  std::vector<std::string> names;
  bool keyIsPrimary = false;
  while (sqlite3_step(s.get()) == SQLITE_ROW) {
    names.push_back(ColumnText(s.get(), 1));
    if (names.back() == "key") keyIsPrimary = sqlite3_column_int(s.get(), 5) == 1;
  }
  return names == std::vector<std::string>{"key", "value"} && keyIsPrimary;
}

// Creates the table in an empty database, under a write transaction so that two openers at once
// both end with the one table. The value column has no declared type, so an integer stays INTEGER
// and a string stays TEXT. The error is read before the rollback, which would replace it.
OpenResult CreateSchema(sqlite3* db) {
  std::string sql = Concat(
      "BEGIN IMMEDIATE;"
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
      "PRAGMA user_version = ",
      kSchemaVersion, ";COMMIT;");
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return Fail(OpenOutcome::Ready, "");
  OpenResult failed = FailFromCode(db, rc, "creating the table");
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return failed;
}

OpenResult CheckSchema(sqlite3* db) {
  int version = 0;
  if (int rc = QueryInt(db, "PRAGMA user_version", version); rc != SQLITE_OK) {
    return FailFromCode(db, rc, "reading the version");
  }
  if (version != kSchemaVersion || !HasPreferenceTable(db)) {
    return Fail(OpenOutcome::Damaged, Concat("not a preference store of version ", kSchemaVersion,
                                             " (version ", version, ")"));
  }
  return Fail(OpenOutcome::Ready, "");
}

// WAL mode (a rollback journal in a browser), full sync, and a log that is checkpointed and cut
// back often.
OpenResult ConfigureWriting(sqlite3* db) {
  std::string mode;
  if (int rc = QueryText(db, sqlite::kJournalModePragma, mode); rc != SQLITE_OK) {
    return FailFromCode(db, rc, "setting the journal mode");
  }
  if (int rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
      rc != SQLITE_OK || !sqlite::BoundWriteAheadLog(db)) {
    return FailFromCode(db, rc != SQLITE_OK ? rc : sqlite3_errcode(db), "setting the sync mode");
  }
  return Fail(OpenOutcome::Ready, "");
}

// Every entry of the file, by key.
int LoadEntries(sqlite3* db, Entries& out) {
  Stmt s = Prepare(db, "SELECT key, value FROM prefs");
  if (!s) return sqlite3_errcode(db);
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    std::string key = ColumnText(s.get(), 0);
    out[key] = EntryFromValue(key, s.get(), 1);
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads the file once through (integrity check), checks that it is a preference store of this
// version, creates the table in an empty database when writing, and loads every entry.
OpenResult CheckAndLoad(Db db, bool writing) {
  sqlite3* h = db.get();
  int objects = 0;
  if (int rc = QueryInt(h, "SELECT count(*) FROM sqlite_master", objects); rc != SQLITE_OK) {
    return FailReading(h, rc, "reading the schema");
  }
  std::string check;
  // The full check, not quick_check: only it finds a key index out of step with its table, which
  // would read one key's value under another. A store of a few dozen entries checks in no time.
  if (int rc = QueryText(h, "PRAGMA integrity_check(1)", check); rc != SQLITE_OK) {
    return FailReading(h, rc, "checking the file");
  }
  if (check != "ok") return Fail(OpenOutcome::Damaged, "integrity check: " + check);
  if (writing && sqlite3_db_readonly(h, "main") == 1) return FailReadOnly(h);

  OpenResult step = objects == 0 && writing ? CreateSchema(h) : Fail(OpenOutcome::Ready, "");
  if (step.outcome == OpenOutcome::Ready && objects != 0) step = CheckSchema(h);
  if (step.outcome == OpenOutcome::Ready && writing) step = ConfigureWriting(h);
  if (step.outcome != OpenOutcome::Ready) return step;

  OpenResult r;
  if (objects != 0 || writing) {
    if (int rc = LoadEntries(h, r.entries); rc != SQLITE_OK) {
      return FailReading(h, rc, "reading the entries");
    }
  }
  r.db = std::move(db);
  r.outcome = OpenOutcome::Ready;
  return r;
}

OpenResult OpenDatabase(const std::string& name, int flags, bool writing) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) return FailFromCode(raw, rc, "opening");
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, PreferenceStore::kBusyTimeoutMs);
  return CheckAndLoad(std::move(db), writing);
}

OpenResult OpenForWriting(const std::filesystem::path& file) {
  return OpenDatabase(sqlite::AbsolutePath(file), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true);
}

// Reads the file without writing anything: first as SQLite reads any file, then, when the folder
// cannot hold the log's companions, as a file that does not change while it is read.
OpenResult OpenForReading(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return Fail(OpenOutcome::Ready, "");
  OpenResult r = OpenDatabase(sqlite::AbsolutePath(file), SQLITE_OPEN_READONLY, false);
  if (r.outcome == OpenOutcome::Ready || r.outcome == OpenOutcome::Damaged) return r;
  return OpenDatabase(sqlite::ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false);
}

#ifdef __EMSCRIPTEN__

// A browser has no file locks: the page holds the folder among the site's tabs (web_saves.h),
// and within the page the held lock files are counted here, as the kernel counts them natively.
class WriterLock {
 public:
  enum class Outcome { Held, TakenByAnother, NotPossible };

  Outcome Take(const std::filesystem::path& file) {
    if (!web_saves::HeldByThisPage()) return Outcome::TakenByAnother;
    std::string name = sqlite::AbsolutePath(file) + ".lock";
    if (!Held().insert(name).second) return Outcome::TakenByAnother;
    name_ = std::move(name);
    return Outcome::Held;
  }
  void Release() {
    if (!name_.empty()) Held().erase(name_);
    name_.clear();
  }
  ~WriterLock() { Release(); }
  WriterLock() = default;
  WriterLock(WriterLock&& other) noexcept : name_(std::move(other.name_)) { other.name_.clear(); }
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  static std::set<std::string>& Held() {
    static std::set<std::string> held;
    return held;
  }
  std::string name_;
};

#else

// The writer's lock on "<file>.lock", held while the descriptor is open. Only the lock counts, not
// the file: a game killed mid-save leaves the file, and the kernel drops its lock.
class WriterLock {
 public:
  enum class Outcome { Held, TakenByAnother, NotPossible };

  Outcome Take(const std::filesystem::path& file) {
    std::string name = sqlite::AbsolutePath(file) + ".lock";
    fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return Outcome::NotPossible;
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return Outcome::Held;
    int error = errno;
    Release();
    return error == EWOULDBLOCK ? Outcome::TakenByAnother : Outcome::NotPossible;
  }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  ~WriterLock() { Release(); }
  WriterLock() = default;
  WriterLock(WriterLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  int fd_ = -1;
};

#endif

// A save kept until the file takes it: the entry's new state, or an increment of it.
struct PendingSave {
  enum class Kind { Put, Add, Erase };
  Kind kind = Kind::Put;
  PrefEntry entry;  // Put: the entry to store
  int delta = 0;    // Add: added to the file's integer,
  int base = 0;     // or to this when the file holds none
};

}  // namespace

const char* PrefKindName(PrefKind kind) {
  switch (kind) {
    case PrefKind::Int:
      return "int";
    case PrefKind::String:
      return "string";
    case PrefKind::Other:
      return "other";
  }
  return "other";
}

struct PreferenceStore::Impl {
  // Declared first so that it is closed after the statements are finalised.
  Db db;
  std::filesystem::path file;
  WriterLock lock;
  Entries entries;
  std::map<std::string, PendingSave, std::less<>> pending;
  bool pendingEraseAll = false;
  Stmt upsert, add, erase, eraseAll;
  int groupDepth = 0;
  PrefSaving state = PrefSaving::Saving;
  std::string reason;

  bool Writable() const {
    return db && (state == PrefSaving::Saving || state == PrefSaving::Waiting);
  }

  bool PrepareWriting() {
    sqlite3* h = db.get();
    upsert = Prepare(h,
                     "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    add = Prepare(h,
                  "INSERT INTO prefs (key, value) VALUES (?1, ?3) ON CONFLICT (key) DO UPDATE SET "
                  "value = CASE WHEN typeof(value) = 'integer' AND value BETWEEN -2147483648 AND "
                  "2147483647 THEN max(-2147483648, min(2147483647, value + ?2)) ELSE ?3 END "
                  "RETURNING value");
    erase = Prepare(h, "DELETE FROM prefs WHERE key = ?1");
    eraseAll = Prepare(h, "DELETE FROM prefs");
    return upsert && add && erase && eraseAll;
  }

  // Logs a change of state once, with its reason.
  void Become(PrefSaving next, std::string why) {
    if (state == next) return;
    PrefSaving before = state;
    state = next;
    reason = std::move(why);
    if (next == PrefSaving::Saving) {
      log::Info("Preference store ", file.string(), ": saves reach the file again");
    } else if (next == PrefSaving::Waiting && before == PrefSaving::Saving) {
      log::Error("Preference store ", file.string(), " does not take saves (", reason,
                 "); they are kept in memory and written when it does");
    }
  }

  void Queue(PendingSave save) {
    auto found = pending.find(save.entry.key);
    if (save.kind == PendingSave::Kind::Add && found != pending.end()) {
      PendingSave& earlier = found->second;
      if (earlier.kind == PendingSave::Kind::Add) {
        earlier.delta = SaturatedSum(earlier.delta, save.delta);
        return;
      }
      // After a put or an erase the value is known: the increment becomes a put of the result.
      save.kind = PendingSave::Kind::Put;
      save.entry = entries.at(save.entry.key);
    }
    std::string key = save.entry.key;
    pending.insert_or_assign(std::move(key), std::move(save));
  }

  // Runs one waiting save inside the open transaction; false on failure.
  bool Write(const PendingSave& save) {
    const std::string& key = save.entry.key;
    sqlite3_stmt* s = nullptr;
    switch (save.kind) {
      case PendingSave::Kind::Put:
        s = upsert.get();
        BindText(s, 1, key);
        if (std::optional<int> v = IntValue(save.entry)) {
          sqlite3_bind_int64(s, 2, *v);
        } else {
          BindText(s, 2, save.entry.value);
        }
        break;
      case PendingSave::Kind::Add:
        s = add.get();
        BindText(s, 1, key);
        sqlite3_bind_int64(s, 2, save.delta);
        sqlite3_bind_int64(s, 3, SaturatedSum(save.base, save.delta));
        break;
      case PendingSave::Kind::Erase:
        s = erase.get();
        BindText(s, 1, key);
        break;
    }
    StmtUse use(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      // The file's own sum is the truth: it may differ from memory when another program edited it.
      if (std::optional<int> v = ColumnInt32(s, 0)) entries[key] = IntEntry(key, *v);
    }
    return rc == SQLITE_DONE;
  }

  bool WriteAll() {
    if (pendingEraseAll) {
      StmtUse use(eraseAll.get());
      if (sqlite3_step(eraseAll.get()) != SQLITE_DONE) return false;
    }
    for (const auto& [key, save] : pending)
      if (!Write(save)) return false;
    return true;
  }

  bool NothingWaits() const { return pending.empty() && !pendingEraseAll; }

  // Writes every waiting save as one transaction. False (and Waiting) when the file refuses.
  bool Flush() {
    if (!Writable() || groupDepth > 0 || NothingWaits()) return NothingWaits();
    sqlite3* h = db.get();
    bool written = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                   WriteAll() && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!written) {
      std::string why = ErrorText(h);
      if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
      Become(PrefSaving::Waiting, why);
      return false;
    }
    pending.clear();
    pendingEraseAll = false;
    Become(PrefSaving::Saving, "");
#ifdef __EMSCRIPTEN__
    web_saves::Changed();
#endif
    return true;
  }

  // A store that cannot write keeps the change in memory only.
  void Change(PendingSave save) {
    if (!Writable()) return;
    Queue(std::move(save));
    Flush();
  }
};

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PreferenceStore::Group::Group(PreferenceStore& store) : store_(store) {
  ++store_.impl_->groupDepth;
}

PreferenceStore::Group::~Group() {
  if (--store_.impl_->groupDepth == 0) store_.impl_->Flush();
}

PreferenceStore::~PreferenceStore() {
  if (!impl_->Flush()) {
    log::Error("Preference store ", impl_->file.string(), ": ", impl_->pending.size(),
               " saves could not be written before it closed (", impl_->reason, ")");
  }
  if (impl_->Writable()) {
    impl_->upsert.reset();
    impl_->add.reset();
    impl_->erase.reset();
    impl_->eraseAll.reset();
    sqlite3_exec(impl_->db.get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  }
}

std::unique_ptr<PreferenceStore> PreferenceStore::CreateInMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::make_unique<Impl>()));
}

// The store for a session that wanted `file` and got memory instead; the reason is logged.
std::unique_ptr<PreferenceStore> PreferenceStore::InMemoryInstead(const std::filesystem::path& file,
                                                                  const std::string& reason) {
  log::Error("Preference store ", file.string(), " cannot be opened (", reason,
             "); this session's progress stays in memory only");
  auto store = CreateInMemory();
  store->impl_->Become(PrefSaving::InMemory, reason);
  return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::filesystem::path& file,
                                                           PrefAccess access) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  bool writing = access == PrefAccess::Write;
#ifdef __EMSCRIPTEN__
  if (writing && web_saves::Refused()) return InMemoryInstead(file, web_saves::RefusalReason());
#endif
  PrefSaving readState = PrefSaving::ReadOnly;
  std::string readReason = "opened to read";
  if (writing) {
    switch (impl->lock.Take(file)) {
      case WriterLock::Outcome::Held:
        break;
      case WriterLock::Outcome::TakenByAnother:
        writing = false;
        readState = PrefSaving::InUse;
        readReason = "another game or tool is saving to it";  // the caller says so
        break;
      case WriterLock::Outcome::NotPossible:
        writing = false;
        readReason = "its folder cannot be written";
        break;
    }
  }

  OpenResult r;
  if (writing) {
    r = sqlite::StandsInTheWay(file) ? Fail(OpenOutcome::Damaged, "it is not a file")
                                     : OpenForWriting(file);
    if (r.outcome == OpenOutcome::Damaged) {
      r.db.reset();  // release the file before renaming it
      std::optional<std::filesystem::path> moved = sqlite::MoveAside(file, "Preference store");
      if (!moved) {
        impl->lock.Release();
        return InMemoryInstead(file, r.reason + "; it cannot be moved aside and is kept as it is");
      }
      log::Error("Preference store ", file.string(), " cannot be read (", r.reason,
                 "); moved aside to ", moved->string(), " and replaced by an empty store");
      r = OpenForWriting(file);
    }
    if (r.outcome == OpenOutcome::ReadOnly) {
      writing = false;
      readReason = r.reason;
      impl->lock.Release();
    }
  }
  if (!writing) {
    std::error_code ec;
    bool wanted = access == PrefAccess::Write;
    if (wanted && readState == PrefSaving::ReadOnly && !std::filesystem::exists(file, ec)) {
      return InMemoryInstead(file, readReason);
    }
    r = OpenForReading(file);
    if (r.outcome == OpenOutcome::Ready && wanted && readState == PrefSaving::ReadOnly) {
      log::Error("Preference store ", file.string(), " can be read but not written (", readReason,
                 "); this session's progress will not be kept");
    }
  }
  // A file another game is writing stays in use even while it cannot be read (being made).
  if (r.outcome != OpenOutcome::Ready && readState != PrefSaving::InUse) {
    return InMemoryInstead(file, r.reason);
  }
  impl->db = std::move(r.db);
  impl->entries = std::move(r.entries);
  if (!writing) {
    impl->state = readState;
    impl->reason = readReason;
  } else if (!impl->PrepareWriting()) {
    impl->state = PrefSaving::ReadOnly;
    impl->reason = "its queries do not prepare: " + ErrorText(impl->db.get());
    log::Error("Preference store ", file.string(), ": ", impl->reason);
  }
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInFolder(const std::filesystem::path& folder,
                                                               PrefAccess access) {
  std::error_code ec;
  if (access == PrefAccess::Write) std::filesystem::create_directories(folder, ec);
  if (ec) return InMemoryInstead(folder, "the folder cannot be created: " + ec.message());
  return OpenFile(folder / kFileName, access);
}

int PreferenceStore::GetInt(std::string_view key, int def) const {
  auto found = impl_->entries.find(key);
  if (found == impl_->entries.end()) return def;
  return IntValue(found->second).value_or(def);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  PrefEntry e = IntEntry(key, value);
  impl_->entries[e.key] = e;
  impl_->Change({PendingSave::Kind::Put, std::move(e)});
}

int PreferenceStore::AddInt(std::string_view key, int delta, int def) {
  int base = GetInt(key, def);
  int sum = SaturatedSum(base, delta);
  PrefEntry e = IntEntry(key, sum);
  impl_->entries[e.key] = e;
  impl_->Change({PendingSave::Kind::Add, std::move(e), delta, def});
  return GetInt(key, def);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
  auto found = impl_->entries.find(key);
  if (found == impl_->entries.end() || found->second.kind != PrefKind::String) {
    return std::string(def);
  }
  return found->second.value;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  PrefEntry e{std::string(key), PrefKind::String, std::string(value)};
  impl_->entries[e.key] = e;
  impl_->Change({PendingSave::Kind::Put, std::move(e)});
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return impl_->entries.find(key) != impl_->entries.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto found = impl_->entries.find(key);
  if (found != impl_->entries.end()) impl_->entries.erase(found);
  impl_->Change({PendingSave::Kind::Erase, PrefEntry{std::string(key), PrefKind::Other, ""}});
}

void PreferenceStore::DeleteAll() {
  impl_->entries.clear();
  impl_->pending.clear();
  impl_->pendingEraseAll = impl_->Writable();
  impl_->Flush();
}

std::optional<PrefEntry> PreferenceStore::Entry(std::string_view key) const {
  auto found = impl_->entries.find(key);
  if (found == impl_->entries.end()) return std::nullopt;
  return found->second;
}

std::vector<PrefEntry> PreferenceStore::List() const {
  std::vector<PrefEntry> list;
  list.reserve(impl_->entries.size());
  for (const auto& [key, e] : impl_->entries) list.push_back(e);
  return list;
}

bool PreferenceStore::RetrySaves() {
#ifdef __EMSCRIPTEN__
  // The browser may stop keeping the page's data after the start (no room left): the saves then
  // last this session only, and the store says so once.
  if (impl_->Writable() && web_saves::Refused()) {
    impl_->Become(PrefSaving::ReadOnly, web_saves::RefusalReason());
    log::Error("Preference store ", impl_->file.string(), ": ", impl_->reason,
               "; this session's progress stays in memory only");
  }
#endif
  return impl_->Flush();
}

PrefSaving PreferenceStore::state() const {
  return impl_->state;
}

const std::string& PreferenceStore::stateReason() const {
  return impl_->reason;
}

const std::filesystem::path& PreferenceStore::file() const {
  return impl_->file;
}

}  // namespace engine
