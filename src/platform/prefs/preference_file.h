// Opening the preference store's file, and what is done with a file that cannot be read.
//
// A file is checked once through when it opens (SQLite's full integrity check, the table and its
// version) and its entries are loaded. One whose contents cannot be read as a preference store,
// or anything else in its place, is damaged: opened to write, it is moved aside as
// "<file>.damaged-N" with its companions (logged, never deleted) and an empty store is made in
// its place. Include only from src/platform/prefs.
#pragma once

#include "platform/prefs/preference_store.h"
#include "platform/sqlite/sqlite_handles.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace engine::prefs_detail {

// Every entry of a store, by key.
using Entries = std::map<std::string, PrefEntry, std::less<>>;

// What opening a file found.
enum class OpenOutcome {
  Ready,        // a readable preference store (perhaps just created), its entries loaded
  Damaged,      // its contents cannot be read as a preference store
  ReadOnly,     // it can be read but this process may not write it: open it read-only
  Unreachable,  // the file could not be reached at all: leave it alone
};

struct OpenResult {
  sqlite::Db db;
  Entries entries;
  OpenOutcome outcome = OpenOutcome::Unreachable;
  std::string reason;
};

// Opens `file` to write, making an empty store when there is none. A damaged file is moved aside
// and replaced by an empty store; Damaged only when it could not be moved (the reason says so,
// and the file is left as it was). ReadOnly when this process may read the file but not write it.
OpenResult OpenToWrite(const std::filesystem::path& file);

// Reads `file` without writing anything: first as SQLite reads any file, then, when the folder
// cannot hold the log's companions, as a file that does not change while it is read. A missing
// file is an empty store. A damaged file is left where it is.
OpenResult OpenToRead(const std::filesystem::path& file);

}  // namespace engine::prefs_detail
