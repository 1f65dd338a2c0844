// The persistent key-value preference store: 32-bit integer and string entries, read with a
// default.
//
// Contract:
// - One writer per file. Opening a file to write takes a lock on "<file>.lock" for as long as the
//   store lives; a second store that asks to write the same file while the lock is held (another
//   game, a tool, even in this process) opens it read-only and reports state() InUse, so its
//   caller can say so and stop. Opening to read takes no lock.
// - The store keeps every entry in memory, loaded once when it opens; reads never touch the file
//   and never fail. Each Set/Add/Delete changes the entry at once and is written as one SQLite
//   transaction, committed with synchronous=FULL before the call returns: once it returns with
//   state() Saving, the value survives a crash or a power cut.
// - A save the file does not take (disk full, I/O error, a lock held by another program for
//   longer than a short busy wait of kBusyTimeoutMs) is kept in memory and written, together with
//   any later ones, at the next save or RetrySaves(); state() is Waiting meanwhile. Nothing
//   derived from a failed read is ever written: an increment waiting in memory is applied to the
//   file's own value (AddInt) when it is finally written.
// - A file that can be read but not written (a read-only folder or mount, no permission) opens
//   read-only: its values show, saves change them in memory only, and state() is ReadOnly.
// - The file is kept in WAL journal mode, with the log checkpointed every 16 pages and cut back
//   to 64 KiB after each checkpoint, so that "<file>-wal" stays under 128 KiB however long the
//   game is played (65,952 bytes at most over 300 levels), and is removed when the store closes.
// - Keys and values are bound as SQL parameters; any text is a valid key or value. Keys compare
//   exactly (case-sensitive, byte for byte). SQLite is given the file's absolute path, never a
//   URI, so a folder named "file:x" is a folder.
// - An entry has one kind. Reading it as the other kind returns the caller's default, as does an
//   integer outside the 32-bit range or a value of any other SQL type written by another tool.
// - A file whose contents cannot be read (not a database, damaged, or a database that is not a
//   preference store), or anything else in its place (a folder), is moved aside as
//   "<file>.damaged-N", N the first number not yet used, together with its "-wal" and "-shm"
//   companions; the error is logged naming both files and an empty store takes its place. Nothing
//   is ever deleted. A file that cannot be reached at all (folder not creatable) is left alone:
//   the error is logged and the session runs on an in-memory store (state() InMemory).
// - Every change of state() is logged once, with the reason; no call throws.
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

// Whether a store's saves reach its file.
enum class PrefSaving {
  Saving,    // every save so far is in the file (or the store was made in memory on purpose)
  Waiting,   // saves wait in memory for the file to take them; retried at the next save
  ReadOnly,  // the file can be read but not written: saves last this session only
  InMemory,  // the file could not be used at all: the store lives in memory
  InUse,     // another store writes the file: opened read-only, as ReadOnly
};

// What a caller means to do with the file it opens.
enum class PrefAccess {
  Write,  // the game and the tools that save: takes the writer's lock, recovers damage
  Read,   // tools that only look: no lock, never changes the folder
};

class PreferenceStore {
 public:
  // Name of the database file inside the data folder.
  static constexpr const char* kFileName = "prefs.db";
  // How long a write waits for another connection's lock before it is kept for later, in
  // milliseconds. Short, because saves are made on the main thread between frames.
  static constexpr int kBusyTimeoutMs = 30;

  // Opens `folder`/prefs.db, creating the folder and the file as needed (Write) or only reading
  // what is there (Read). Never fails: see the contract above and state().
  static std::unique_ptr<PreferenceStore> OpenInFolder(const std::filesystem::path& folder,
                                                       PrefAccess access = PrefAccess::Write);
  // Opens the database file at `file` (its folder must exist), with the same recovery.
  static std::unique_ptr<PreferenceStore> OpenFile(const std::filesystem::path& file,
                                                   PrefAccess access = PrefAccess::Write);
  // A store that lives in memory only and starts empty, for tests and headless runs.
  static std::unique_ptr<PreferenceStore> CreateInMemory();

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // The integer under `key`, or `def` when the key is absent or holds another kind.
  int GetInt(std::string_view key, int def) const;
  void SetInt(std::string_view key, int value);
  // Adds `delta` to the integer under `key` (`def` when absent or of another kind), held to the
  // 32-bit range, as one statement on the file; returns the new value.
  int AddInt(std::string_view key, int delta, int def);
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

  // Writes the saves waiting in memory, if the file takes them now. True when nothing waits.
  bool RetrySaves();
  // Whether the saves reach the file, and why not (empty while Saving). The reason stays valid
  // until the next call on the store.
  PrefSaving state() const;
  const std::string& stateReason() const;

  // The database file, or an empty path for an in-memory store (including the fallback). The
  // reference lives as long as the store.
  const std::filesystem::path& file() const;

  // Saves that belong together: every Set/Add/Delete made while a Group lives is written as one
  // transaction when the outermost Group ends, so a crash keeps either all of them or none.
  // Reads inside the group see its saves. Groups nest. A group must end before its store does.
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
  static std::unique_ptr<PreferenceStore> InMemoryInstead(const std::filesystem::path& file,
                                                          const std::string& reason);
  explicit PreferenceStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
