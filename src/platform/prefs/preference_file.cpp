#include "platform/prefs/preference_file.h"

#include "platform/log/log.h"

#include "platform/sqlite/damaged_file.h"

#include <unistd.h>

#include <optional>
#include <system_error>
#include <vector>

namespace engine::prefs_detail {
namespace {

using sqlite::ColumnInt32;
using sqlite::ColumnText;
using sqlite::Db;
using sqlite::ErrorText;
using sqlite::Prepare;
using sqlite::Stmt;

// Stamped into the file's user_version when the table is created; any other version is a file
// this build cannot read.
constexpr int kSchemaVersion = 1;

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

OpenResult OpenWritable(const std::filesystem::path& file) {
  return OpenDatabase(sqlite::AbsolutePath(file), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true);
}

}  // namespace

OpenResult OpenToWrite(const std::filesystem::path& file) {
  OpenResult r = sqlite::StandsInTheWay(file) ? Fail(OpenOutcome::Damaged, "it is not a file")
                                              : OpenWritable(file);
  if (r.outcome != OpenOutcome::Damaged) return r;
  r.db.reset();  // release the file before renaming it
  std::optional<std::filesystem::path> moved = sqlite::MoveAside(file, "Preference store");
  if (!moved) {
    return Fail(OpenOutcome::Damaged, r.reason + "; it cannot be moved aside and is kept as it is");
  }
  log::Error("Preference store ", file.string(), " cannot be read (", r.reason,
             "); moved aside to ", moved->string(), " and replaced by an empty store");
  return OpenWritable(file);
}

OpenResult OpenToRead(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return Fail(OpenOutcome::Ready, "");
  OpenResult r = OpenDatabase(sqlite::AbsolutePath(file), SQLITE_OPEN_READONLY, false);
  if (r.outcome == OpenOutcome::Ready || r.outcome == OpenOutcome::Damaged) return r;
  return OpenDatabase(sqlite::ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false);
}

}  // namespace engine::prefs_detail
