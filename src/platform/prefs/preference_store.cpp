/*
 * Answers reads from a map in memory and carries changes on to an SQLite file. A setter updates
 * the map first, then passes a PendingSave to Impl::Change, which queues it and tries to flush.
 * Flush writes the whole queue in one transaction; if the file refuses, the queue stays and the
 * next change, RetrySaves, the end of a Group or the destructor tries again. OpenFile settles the
 * starting state: it takes the writer's lock before it opens the file to write, and falls back to
 * reading or to memory alone.
 */
#include "platform/prefs/preference_store.h"

#include "platform/log/log.h"
#include "platform/prefs/preference_file.h"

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

using prefs_detail::Entries;
using prefs_detail::OpenOutcome;
using prefs_detail::OpenResult;
using prefs_detail::OpenToRead;
using prefs_detail::OpenToWrite;
using sqlite::BindText;
using sqlite::ColumnInt32;
using sqlite::Db;
using sqlite::ErrorText;
using sqlite::Prepare;
using sqlite::Stmt;

constexpr int kIntMin = std::numeric_limits<int32_t>::min();
constexpr int kIntMax = std::numeric_limits<int32_t>::max();

int SaturatedSum(int a, int b) {
  // Added in 64 bits because int overflow is undefined: 2147483647 + 1 gives 2147483648 here and
  // is returned as 2147483647.
  int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > kIntMax) return kIntMax;
  if (sum < kIntMin) return kIntMin;
  return static_cast<int>(sum);
}

// Resets a prepared statement and drops its bindings when a call is done with it.
class StmtUse {
 public:
  explicit StmtUse(sqlite3_stmt* s) : s_(s) {}
  // Runs on failure too, so the statement can be used again: SQLite refuses to bind values to one
  // that was stepped and not reset.
  ~StmtUse() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StmtUse(const StmtUse&) = delete;
  StmtUse& operator=(const StmtUse&) = delete;

 private:
  sqlite3_stmt* s_;
};

// Holds the number as decimal text, which IntValue parses back.
PrefEntry IntEntry(std::string_view key, int value) {
  return {std::string(key), PrefKind::Int, Concat(value)};
}

// The value of an integer entry; entries of the other kinds have none.
std::optional<int> IntValue(const PrefEntry& e) {
  int v = 0;
  if (e.kind != PrefKind::Int) return std::nullopt;
  auto [end, ec] = std::from_chars(e.value.data(), e.value.data() + e.value.size(), v);
  // The whole text must be one number that fits an int: "12x" stops before its end and
  // "3000000000" is out of range, so both give no value.
  if (ec != std::errc() || end != e.value.data() + e.value.size()) return std::nullopt;
  return v;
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
    // A second store on the same file in this page finds the name present and is turned away.
    // name_ is set only after a successful insert, or the loser's destructor would release the
    // winner's lock.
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
  // A moved-from string may still hold its text, so it is cleared; otherwise the old object's
  // destructor could release the name the new one holds.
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
    // O_CLOEXEC keeps a program started by the game from inheriting the descriptor, which would
    // hold the lock after this one is closed.
    fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return Outcome::NotPossible;
    // LOCK_NB answers at once instead of waiting for the other holder. The lock belongs to this
    // opening of the file, so a second store in the same process is refused as well.
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return Outcome::Held;
    // Copied before Release, since close may change errno.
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
  // Leaves -1 behind, so the moved-from lock does not close the descriptor and drop the lock.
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
  // The key counts for each kind; for an erase nothing else in the entry is read.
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

// What the store holds. While it is writable, entries already shows each change, written or not,
// and pending with pendingEraseAll is what the file has yet to take.
struct PreferenceStore::Impl {
  // Declared first so that it is closed after the statements are finalised.
  Db db;
  std::filesystem::path file;
  WriterLock lock;
  Entries entries;
  // One save per key, so the order in which keys are written does not matter.
  std::map<std::string, PendingSave, std::less<>> pending;
  // Set by DeleteAll, which also empties pending: what is queued there afterwards is newer than
  // the erase and must be written after it.
  bool pendingEraseAll = false;
  Stmt upsert, add, erase, eraseAll;
  // Number of open Groups; Flush writes nothing while it is above 0.
  int groupDepth = 0;
  PrefSaving state = PrefSaving::Saving;
  std::string reason;

  bool Writable() const {
    // Waiting counts as writable, so changes go on queueing after a refused flush. The db test is
    // what keeps a store without a file out, as its state may still be the default, Saving.
    return db && (state == PrefSaving::Saving || state == PrefSaving::Waiting);
  }

  bool PrepareWriting() {
    sqlite3* h = db.get();
    upsert = Prepare(h,
                     "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    // ?2 is the increment and ?3 the full result for a key that is missing or holds no 32-bit
    // integer. Otherwise the file's own value is raised and clamped: 2147483640 with ?2 = 10
    // becomes 2147483647. The range test comes first so that the sum stays far from SQLite's
    // 64-bit limit. RETURNING hands the result back to Write.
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
    // Repeated refusals end here, so they are not logged again and reason keeps the text of the
    // first one.
    if (state == next) return;
    PrefSaving before = state;
    state = next;
    reason = std::move(why);
    // Changes to ReadOnly or InMemory log nothing here; the callers do that themselves.
    if (next == PrefSaving::Saving) {
      log::Info("Preference store ", file.string(), ": saves reach the file again");
    } else if (next == PrefSaving::Waiting && before == PrefSaving::Saving) {
      log::Error("Preference store ", file.string(), " does not take saves (", reason,
                 "); they are kept in memory and written when it does");
    }
  }

  // Merges a save with the one waiting for its key. A put or an erase simply replaces it, since
  // the earlier outcome no longer matters.
  void Queue(PendingSave save) {
    auto found = pending.find(save.entry.key);
    if (save.kind == PendingSave::Kind::Add && found != pending.end()) {
      PendingSave& earlier = found->second;
      if (earlier.kind == PendingSave::Kind::Add) {
        // Increments of 2 and 3 wait as one of 5, and the first one's base is kept for a file that
        // has no value.
        earlier.delta = SaturatedSum(earlier.delta, save.delta);
        return;
      }
      // After a put or an erase the value is known: the increment becomes a put of the result.
      save.kind = PendingSave::Kind::Put;
      // AddInt stores its sum in entries before it queues, so the key is there and its value
      // includes this increment.
      save.entry = entries.at(save.entry.key);
    }
    // Copied out first because the save that owns it is moved from in the next call.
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
        // Integers are bound as integers, not as their text: the add statement tests typeof(value)
        // and would start from its base again if it found text.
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
        // The result when the file has no integer: AddInt with delta 5 and default 10 binds 15,
        // and with a further 3 merged in it binds 10 + 8 = 18.
        sqlite3_bind_int64(s, 3, SaturatedSum(save.base, save.delta));
        break;
      case PendingSave::Kind::Erase:
        s = erase.get();
        BindText(s, 1, key);
        break;
    }
    StmtUse use(s);
    int rc;
    // Only the add statement returns a row; the others are done at the first step. Stepping on to
    // SQLITE_DONE is what shows that the statement finished.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      // The file's own sum is the truth: it may differ from memory when another program edited it.
      if (std::optional<int> v = ColumnInt32(s, 0)) entries[key] = IntEntry(key, *v);
    }
    return rc == SQLITE_DONE;
  }

  bool WriteAll() {
    if (pendingEraseAll) {
      // Must come before the loop, or it would wipe the rows the loop has just written.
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
    // With nothing waiting this is a success even for a store that cannot write. Inside a Group,
    // waiting saves give false but leave the state alone.
    if (!Writable() || groupDepth > 0 || NothingWaits()) return NothingWaits();
    sqlite3* h = db.get();
    // IMMEDIATE takes the write lock at the start, so a file busy with another writer refuses
    // before any row is touched. The chain stops at the first failure.
    bool written = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                   WriteAll() && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!written) {
      // Read before the rollback, which would replace the error.
      std::string why = ErrorText(h);
      // Autocommit is off only while a transaction is open; after a failed BEGIN, or when SQLite
      // has rolled back by itself, there is nothing to undo.
      if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
      Become(PrefSaving::Waiting, why);
      return false;
    }
    // Cleared only after COMMIT succeeded, so a failed flush keeps each save for the next try.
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

// Holds back writing so that the changes made during its life go out as one transaction. Groups
// may nest: only the end of the outermost one flushes. The store must outlive the group, whose
// destructor uses it.
PreferenceStore::Group::Group(PreferenceStore& store) : store_(store) {
  ++store_.impl_->groupDepth;
}

PreferenceStore::Group::~Group() {
  if (--store_.impl_->groupDepth == 0) store_.impl_->Flush();
}

PreferenceStore::~PreferenceStore() {
  // The last try: what the file refuses now is lost with the queue.
  if (!impl_->Flush()) {
    log::Error("Preference store ", impl_->file.string(), ": ", impl_->pending.size(),
               " saves could not be written before it closed (", impl_->reason, ")");
  }
  if (impl_->Writable()) {
    // The statements are finalised first so that none is in the way of the checkpoint, which in
    // WAL mode copies the log into the database file and cuts it to zero length.
    impl_->upsert.reset();
    impl_->add.reset();
    impl_->erase.reset();
    impl_->eraseAll.reset();
    sqlite3_exec(impl_->db.get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  }
}

std::unique_ptr<PreferenceStore> PreferenceStore::CreateInMemory() {
  // An Impl without a db is never writable, so changes stay in entries and nothing is queued.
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
  // How the store will describe itself if it ends up only reading; the failures below replace
  // these.
  PrefSaving readState = PrefSaving::ReadOnly;
  std::string readReason = "opened to read";
  if (writing) {
    // The lock comes before the file is opened, because OpenToWrite may move a damaged file aside
    // and put an empty one in its place, which must not happen under another writer.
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
    r = OpenToWrite(file);
    if (r.outcome == OpenOutcome::Damaged) {
      impl->lock.Release();
      return InMemoryInstead(file, r.reason);
    }
    if (r.outcome == OpenOutcome::ReadOnly) {
      writing = false;
      readReason = r.reason;
      // A reader needs no lock, and keeping it would shut out a process that can write.
      impl->lock.Release();
    }
  }
  if (!writing) {
    std::error_code ec;
    bool wanted = access == PrefAccess::Write;
    // OpenToRead reports a missing file as an empty, ready store. A caller that wanted to write
    // gets a memory store instead, with the reason it could not write.
    if (wanted && readState == PrefSaving::ReadOnly && !std::filesystem::exists(file, ec)) {
      return InMemoryInstead(file, readReason);
    }
    r = OpenToRead(file);
    if (r.outcome == OpenOutcome::Ready && wanted && readState == PrefSaving::ReadOnly) {
      log::Error("Preference store ", file.string(), " can be read but not written (", readReason,
                 "); this session's progress will not be kept");
    }
  }
  // A file another game is writing stays in use even while it cannot be read (being made).
  if (r.outcome != OpenOutcome::Ready && readState != PrefSaving::InUse) {
    return InMemoryInstead(file, r.reason);
  }
  // For a file in use that could not be read, both are empty here, so the getters return their
  // defaults.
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
  // A folder that already exists is no error, and ec stays clear when the access is only to read.
  if (ec) return InMemoryInstead(folder, "the folder cannot be created: " + ec.message());
  return OpenFile(folder / kFileName, access);
}

int PreferenceStore::GetInt(std::string_view key, int def) const {
  auto found = impl_->entries.find(key);
  if (found == impl_->entries.end()) return def;
  // An entry that is not an integer gives the default, just as a missing one does.
  return IntValue(found->second).value_or(def);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  PrefEntry e = IntEntry(key, value);
  // Memory first, so the getters show the value even if the file refuses it.
  impl_->entries[e.key] = e;
  impl_->Change({PendingSave::Kind::Put, std::move(e)});
}

int PreferenceStore::AddInt(std::string_view key, int delta, int def) {
  int base = GetInt(key, def);
  int sum = SaturatedSum(base, delta);
  PrefEntry e = IntEntry(key, sum);
  impl_->entries[e.key] = e;
  // The file gets the increment, not the sum. With 7 in memory and a delta of 5, memory shows 12;
  // if the file holds 20 by then, it becomes 25 and Write copies 25 into entries.
  impl_->Change({PendingSave::Kind::Add, std::move(e), delta, def});
  // Read again rather than returning sum, because the flush may have replaced it with the file's
  // result.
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
  // Queued even when memory has no such key, so a row that only the file holds goes too.
  impl_->Change({PendingSave::Kind::Erase, PrefEntry{std::string(key), PrefKind::Other, ""}});
}

void PreferenceStore::DeleteAll() {
  impl_->entries.clear();
  impl_->pending.clear();
  // Set only when the file can be written; otherwise the erase would wait forever and the
  // destructor would report a failed save.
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
  // The map is sorted, so the list comes in key order.
  for (const auto& [key, e] : impl_->entries) list.push_back(e);
  return list;
}

bool PreferenceStore::RetrySaves() {
#ifdef __EMSCRIPTEN__
  // The browser may stop keeping the page's data after the start (no room left): the saves then
  // last this session only, and the store says so once.
  if (impl_->Writable() && web_saves::Refused()) {
    // ReadOnly makes Writable false, so this branch does not run twice and later changes are not
    // queued. Saves already waiting stay unwritten, and the call then returns false.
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
