#include "platform/prefs/preference_store.h"

#include "platform/log/log.h"

#include "platform/sqlite/sqlite_handles.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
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
// How long a write waits for another connection's lock before it fails (logged).
constexpr int kBusyTimeoutMs = 2000;
// Gives up looking for a free ".damaged-N" name after this many (a folder full of them).
constexpr int kMaxDamagedNames = 100000;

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
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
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

// What opening a file found.
enum class OpenOutcome {
  Ready,        // a readable preference store (perhaps just created)
  Damaged,      // its contents cannot be read as a preference store: move it aside
  Unreachable,  // the file could not be reached at all: leave it alone
};

struct OpenResult {
  Db db;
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

OpenResult FailFromCode(sqlite3* db, int rc, const char* step) {
  std::string reason = Concat(step, ": ", ErrorText(db));
  return Fail(IsContentError(rc) ? OpenOutcome::Damaged : OpenOutcome::Unreachable, reason);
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
// the file, its header says no SQLite may (a write version above 2): every save would fail in
// every session, so that is damage. Otherwise the file is out of reach and stays as it is.
OpenResult FailReadOnly(sqlite3* db) {
  const char* name = sqlite3_db_filename(db, "main");
  if (name && *name && access(name, W_OK) == 0) {
    return Fail(OpenOutcome::Damaged, "its header forbids writing to it");
  }
  return Fail(OpenOutcome::Unreachable, "it opens read-only: no permission to write it");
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

// Creates the table in an empty database. The value column has no declared type, so an
// integer stays INTEGER and a string stays TEXT.
int CreateSchema(sqlite3* db) {
  std::string sql = Concat(
      "BEGIN;"
      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
      "PRAGMA user_version = ",
      kSchemaVersion, ";COMMIT;");
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

// Reads the file once through (integrity check), checks that it is a preference store of this
// version, creates the table in an empty database, and sets the journal and sync modes.
OpenResult CheckAndConfigure(Db db) {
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
  if (sqlite3_db_readonly(h, "main") == 1) return FailReadOnly(h);

  if (objects == 0) {
    if (int rc = CreateSchema(h); rc != SQLITE_OK) {
      return FailFromCode(h, rc, "creating the table");
    }
  } else {
    int version = 0;
    if (int rc = QueryInt(h, "PRAGMA user_version", version); rc != SQLITE_OK) {
      return FailFromCode(h, rc, "reading the version");
    }
    if (version != kSchemaVersion || !HasPreferenceTable(h)) {
      return Fail(OpenOutcome::Damaged, Concat("not a preference store of version ", kSchemaVersion,
                                               " (version ", version, ")"));
    }
  }

  std::string mode;
  if (int rc = QueryText(h, "PRAGMA journal_mode = WAL", mode); rc != SQLITE_OK) {
    return FailFromCode(h, rc, "setting the journal mode");
  }
  if (int rc = sqlite3_exec(h, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
      rc != SQLITE_OK) {
    return FailFromCode(h, rc, "setting the sync mode");
  }
  OpenResult r;
  r.db = std::move(db);
  r.outcome = OpenOutcome::Ready;
  return r;
}

OpenResult OpenDatabase(const std::string& name) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) return Fail(OpenOutcome::Unreachable, "opening: " + ErrorText(raw));
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return CheckAndConfigure(std::move(db));
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path p = file;
  p += std::string(suffix);
  return p;
}

bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

// The companions SQLite keeps beside a database in WAL mode. They move with the file, so that
// a stale log is never replayed into the new store and the damaged pair stays openable.
constexpr std::string_view kCompanionSuffixes[] = {"-wal", "-shm"};

// The first "<file>.damaged-N" that is free, together with its companions.
std::optional<std::filesystem::path> FreeDamagedName(const std::filesystem::path& file) {
  for (int n = 1; n <= kMaxDamagedNames; ++n) {
    std::filesystem::path target = WithSuffix(file, Concat(".damaged-", n));
    bool taken = Exists(target);
    for (std::string_view suffix : kCompanionSuffixes)
      taken = taken || Exists(WithSuffix(target, suffix));
    if (!taken) return target;
  }
  return std::nullopt;
}

// Renames the damaged file and its companions to a new name. Returns the new name of the file,
// or nothing when it could not be moved (then nothing was moved).
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
  std::optional<std::filesystem::path> target = FreeDamagedName(file);
  if (!target) {
    log::Error("Preference store ", file.string(), ": no free name to move it aside");
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::rename(file, *target, ec);
  if (ec) {
    log::Error("Preference store ", file.string(), " could not be moved to ", target->string(),
               ": ", ec.message());
    return std::nullopt;
  }
  for (std::string_view suffix : kCompanionSuffixes) {
    std::filesystem::path companion = WithSuffix(file, suffix);
    if (!Exists(companion)) continue;
    std::filesystem::rename(companion, WithSuffix(*target, suffix), ec);
    if (ec) {
      log::Error("Preference store companion ", companion.string(),
                 " could not be moved: ", ec.message());
    }
  }
  return target;
}

// Something that is not a file where the store's file should be (a folder, a socket): no store
// can ever be made there, so it is moved aside like a damaged file.
bool StandsInTheWay(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::file_type type = std::filesystem::status(file, ec).type();
  return type != std::filesystem::file_type::not_found &&
         type != std::filesystem::file_type::regular && type != std::filesystem::file_type::none;
}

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
  Stmt get, upsert, has, erase, eraseAll, list;
  int groupDepth = 0;  // open Groups; the transaction is open while it is above 0

  Impl(Db database, std::filesystem::path path) : db(std::move(database)), file(std::move(path)) {
    if (!PrepareAll()) {
      log::Error("Preference store could not prepare its queries: ", ErrorText(db.get()));
    }
  }

  bool Prepared() const { return get && upsert && has && erase && eraseAll && list; }

  bool PrepareAll() {
    sqlite3* h = db.get();
    get = Prepare(h, "SELECT value FROM prefs WHERE key = ?1");
    upsert = Prepare(h,
                     "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    has = Prepare(h, "SELECT 1 FROM prefs WHERE key = ?1");
    erase = Prepare(h, "DELETE FROM prefs WHERE key = ?1");
    eraseAll = Prepare(h, "DELETE FROM prefs");
    list = Prepare(h, "SELECT key, value FROM prefs ORDER BY key");
    return Prepared();
  }

  // Runs a statement that returns no rows; logs a failure.
  void Run(sqlite3_stmt* s, std::string_view what, std::string_view key) const {
    if (int rc = sqlite3_step(s); rc != SQLITE_DONE) {
      log::Error("Preference store could not ", what, " \"", key, "\": ", ErrorText(db.get()));
    }
  }

  // Runs a transaction statement of a Group; false after logging a failure.
  bool RunGroupStatement(const char* sql) {
    if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    log::Error("Preference store could not run \"", sql,
               "\" for saves made together: ", ErrorText(db.get()));
    return false;
  }

  void LogReadError(std::string_view key) const {
    log::Error("Preference store could not read \"", key, "\": ", ErrorText(db.get()));
  }
};

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PreferenceStore::Group::Group(PreferenceStore& store) : store_(store) {
  Impl& impl = *store_.impl_;
  // Without the transaction each save still commits on its own: the saves are kept one by one.
  if (impl.groupDepth++ == 0 && impl.Prepared()) impl.RunGroupStatement("BEGIN IMMEDIATE");
}

PreferenceStore::Group::~Group() {
  Impl& impl = *store_.impl_;
  if (--impl.groupDepth != 0 || sqlite3_get_autocommit(impl.db.get()) != 0) return;
  if (!impl.RunGroupStatement("COMMIT")) impl.RunGroupStatement("ROLLBACK");
}
PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::CreateInMemory() {
  OpenResult r = OpenDatabase(":memory:");
  if (r.outcome != OpenOutcome::Ready) {
    // Only out of memory gets here; the store then answers every read with its default.
    log::Error("In-memory preference store could not be created: ", r.reason);
  }
  return std::unique_ptr<PreferenceStore>(
      new PreferenceStore(std::make_unique<Impl>(std::move(r.db), std::filesystem::path())));
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::filesystem::path& file) {
  OpenResult r = StandsInTheWay(file) ? Fail(OpenOutcome::Damaged, "it is not a file")
                                      : OpenDatabase(file.string());
  if (r.outcome == OpenOutcome::Damaged) {
    r.db.reset();  // release the file before renaming it
    std::optional<std::filesystem::path> moved = MoveAside(file);
    if (!moved) {
      log::Error("Preference store ", file.string(), " cannot be read (", r.reason,
                 "); it is kept as it is and this session's preferences stay in memory only");
      return CreateInMemory();
    }
    log::Error("Preference store ", file.string(), " cannot be read (", r.reason,
               "); moved aside to ", moved->string(), " and replaced by an empty store");
    r = OpenDatabase(file.string());
  }
  if (r.outcome != OpenOutcome::Ready) {
    log::Error("Preference store ", file.string(), " cannot be opened (", r.reason,
               "); this session's preferences stay in memory only");
    return CreateInMemory();
  }
  return std::unique_ptr<PreferenceStore>(
      new PreferenceStore(std::make_unique<Impl>(std::move(r.db), file)));
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInFolder(
    const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    log::Error("Preference folder ", folder.string(), " cannot be created: ", ec.message(),
               "; this session's preferences stay in memory only");
    return CreateInMemory();
  }
  return OpenFile(folder / kFileName);
}

int PreferenceStore::GetInt(std::string_view key, int def) const {
  if (!impl_->Prepared()) return def;
  sqlite3_stmt* s = impl_->get.get();
  StmtUse use(s);
  BindText(s, 1, key);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return ColumnInt32(s, 0).value_or(def);
  if (rc != SQLITE_DONE) impl_->LogReadError(key);
  return def;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  if (!impl_->Prepared()) return;
  sqlite3_stmt* s = impl_->upsert.get();
  StmtUse use(s);
  BindText(s, 1, key);
  sqlite3_bind_int64(s, 2, value);
  impl_->Run(s, "save", key);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
  if (!impl_->Prepared()) return std::string(def);
  sqlite3_stmt* s = impl_->get.get();
  StmtUse use(s);
  BindText(s, 1, key);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_TEXT) return ColumnText(s, 0);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl_->LogReadError(key);
  return std::string(def);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  if (!impl_->Prepared()) return;
  sqlite3_stmt* s = impl_->upsert.get();
  StmtUse use(s);
  BindText(s, 1, key);
  BindText(s, 2, value);
  impl_->Run(s, "save", key);
}

bool PreferenceStore::HasKey(std::string_view key) const {
  if (!impl_->Prepared()) return false;
  sqlite3_stmt* s = impl_->has.get();
  StmtUse use(s);
  BindText(s, 1, key);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl_->LogReadError(key);
  return rc == SQLITE_ROW;
}

void PreferenceStore::DeleteKey(std::string_view key) {
  if (!impl_->Prepared()) return;
  sqlite3_stmt* s = impl_->erase.get();
  StmtUse use(s);
  BindText(s, 1, key);
  impl_->Run(s, "delete", key);
}

void PreferenceStore::DeleteAll() {
  if (!impl_->Prepared()) return;
  sqlite3_stmt* s = impl_->eraseAll.get();
  StmtUse use(s);
  impl_->Run(s, "delete", "every key");
}

std::optional<PrefEntry> PreferenceStore::Entry(std::string_view key) const {
  if (!impl_->Prepared()) return std::nullopt;
  sqlite3_stmt* s = impl_->get.get();
  StmtUse use(s);
  BindText(s, 1, key);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return EntryFromValue(std::string(key), s, 0);
  if (rc != SQLITE_DONE) impl_->LogReadError(key);
  return std::nullopt;
}

std::vector<PrefEntry> PreferenceStore::List() const {
  std::vector<PrefEntry> entries;
  if (!impl_->Prepared()) return entries;
  sqlite3_stmt* s = impl_->list.get();
  StmtUse use(s);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW)
    entries.push_back(EntryFromValue(ColumnText(s, 0), s, 1));
  if (rc != SQLITE_DONE) impl_->LogReadError("the key list");
  return entries;
}

const std::filesystem::path& PreferenceStore::file() const {
  return impl_->file;
}

}  // namespace engine
