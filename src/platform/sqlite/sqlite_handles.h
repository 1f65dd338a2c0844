// Owning handles and small helpers over SQLite's C interface, shared by the local databases of
// the engine layer (the preference store, the analytics stand-in). Include only from .cpp files
// of src/platform.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::sqlite {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// The connection's last error message ("out of memory" without a connection).
inline std::string ErrorText(sqlite3* db) {
  return db ? sqlite3_errmsg(db) : "out of memory";
}

// A prepared statement, or null when `sql` does not prepare.
inline Stmt Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
  return Stmt(s);
}

inline void BindText(sqlite3_stmt* s, int index, std::string_view text) {
  // A null pointer would bind SQL NULL, so an empty view binds the empty string instead.
  const char* data = text.empty() ? "" : text.data();
  sqlite3_bind_text64(s, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The journal of the local databases: a write-ahead log, bounded as below. A browser has no
// shared memory for the log's index, so there it is the rollback journal, deleted at each commit:
// the copy the browser keeps (IndexedDB) is then always the one database file, whole. Keys,
// values and their encodings are the same either way.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kJournalModePragma = "PRAGMA journal_mode = DELETE";
#else
inline constexpr const char* kJournalModePragma = "PRAGMA journal_mode = WAL";
#endif

// The write-ahead log of a file is checkpointed into it once the log holds this many pages, and
// cut back to this many bytes after each checkpoint: with 4 KiB pages the log stays near 64 KiB
// (plus one transaction) however long the game is played, instead of growing to megabytes.
constexpr int kWalCheckpointPages = 16;
constexpr int kWalSizeLimit = 64 * 1024;

// Sets the two bounds above on a connection; false when SQLite refuses.
inline bool BoundWriteAheadLog(sqlite3* db) {
  std::string sql = "PRAGMA wal_autocheckpoint = " + std::to_string(kWalCheckpointPages) +
                    "; PRAGMA journal_size_limit = " + std::to_string(kWalSizeLimit) + ";";
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

inline std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

// An INTEGER column that fits in 32 bits; nothing for any other value.
inline std::optional<int> ColumnInt32(sqlite3_stmt* s, int column) {
  if (sqlite3_column_type(s, column) != SQLITE_INTEGER) return std::nullopt;
  sqlite3_int64 v = sqlite3_column_int64(s, column);
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(v);
}

}  // namespace engine::sqlite
