// The persistent key-value preference store: 32-bit integer and string entries, read with a
// default.
//
// Contract:
// - Every Set/Delete is one SQLite transaction, committed with synchronous=FULL before the call
//   returns: once it returns, the value survives a crash or a power cut. The file is kept in
//   WAL journal mode (a commit appends to "<file>-wal" and fsyncs it; readers never block the
//   writer), so next to "prefs.db" there may be "prefs.db-wal" and "prefs.db-shm" while it is open.
// - Keys and values are bound as SQL parameters; any text is a valid key or value. Keys compare
//   exactly (case-sensitive, byte for byte).
// - An entry has one kind. Reading it as the other kind returns the caller's default, as does an
//   integer outside the 32-bit range or a value of any other SQL type written by another tool.
// - A file whose contents cannot be read (not a database, damaged, or a database that is not a
//   preference store), or anything else in its place (a folder), is moved aside as
//   "<file>.damaged-N", N the first number not yet used, together with its "-wal" and "-shm"
//   companions; the error is logged naming both files and an empty store takes its place. Nothing
//   is ever deleted. A file that cannot be reached at all (no permission, locked by another
//   process, folder not creatable) is left alone: the error is logged and the session runs on an
//   in-memory store.
// - Errors after opening (disk full, I/O) are logged; the getter returns its default and the
//   setter leaves the entry as it was. No call throws.
//
// A store is used from one thread at a time (the game's main thread).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The kind of a stored entry.
enum class PrefKind { Int, String, Other };

// "int", "string" or "other".
const char* PrefKindName(PrefKind kind);

// One entry as listed by PreferenceStore::List().
struct PrefEntry {
  std::string key;
  PrefKind kind = PrefKind::Other;
  std::string value;  // integers in decimal, strings as stored
};

class PreferenceStore {
 public:
  // Name of the database file inside the data folder.
  static constexpr const char* kFileName = "prefs.db";

  // Opens `folder`/prefs.db, creating the folder and the file as needed. Never fails: see the
  // contract above for damaged or unreachable files.
  static std::unique_ptr<PreferenceStore> OpenInFolder(const std::filesystem::path& folder);
  // Opens the database file at `file` (its folder must exist), with the same recovery.
  static std::unique_ptr<PreferenceStore> OpenFile(const std::filesystem::path& file);
  // A store that lives in memory only and starts empty, for tests and as a fallback.
  static std::unique_ptr<PreferenceStore> CreateInMemory();

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // The integer under `key`, or `def` when the key is absent or holds another kind.
  int GetInt(std::string_view key, int def) const;
  void SetInt(std::string_view key, int value);
  // The string under `key`, or `def` when the key is absent or holds another kind.
  std::string GetString(std::string_view key, std::string_view def) const;
  void SetString(std::string_view key, std::string_view value);

  // Whether an entry of any kind exists under `key`.
  bool HasKey(std::string_view key) const;
  // Removes the entry under `key`, if any.
  void DeleteKey(std::string_view key);
  // Removes every entry.
  void DeleteAll();
  // The entry under `key`, of whatever kind, or nothing.
  std::optional<PrefEntry> Entry(std::string_view key) const;
  // Every entry, ordered by key (byte order).
  std::vector<PrefEntry> List() const;

  // The database file, or an empty path for an in-memory store (including the fallback). The
  // reference lives as long as the store.
  const std::filesystem::path& file() const;

  // Saves that belong together: every Set/Delete made while a Group lives is one transaction,
  // committed when the outermost Group ends, so a crash keeps either all of them or none. Reads
  // inside the group see its saves. Groups nest. A group must end before its store does.
  class Group {
   public:
    explicit Group(PreferenceStore& store);
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

   private:
    PreferenceStore& store_;
  };

 private:
  struct Impl;
  explicit PreferenceStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
