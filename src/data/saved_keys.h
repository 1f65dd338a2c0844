// Every key the game saves, with the kind of entry it keeps there: the one table the testers'
// prefs command checks a key and its value against. A saver that adds a key adds its line here.
#pragma once

#include "platform/prefs/preference_store.h"

#include <span>
#include <string_view>

namespace brick::GameSaveData {

// What a saved key holds.
enum class SavedKind {
  Int,       // a 32-bit integer
  Flag,      // an integer, 1 on and 0 off
  IdList,    // decimal ids joined by "|" ("0|5|12"), saved as a string
  NameList,  // names of letters, digits and "_" joined by "|" ("hold|saw"), saved as a string
};

struct SavedKey {
  const char* key;
  SavedKind kind;
};

// Every saved key, in the order of the savers.
std::span<const SavedKey> SavedKeys();

// The entry of `key`, or null when the game saves nothing under it.
const SavedKey* FindSavedKey(std::string_view key);

// "integer", "flag (0 or 1)", "id list (ids joined by |)" or "name list (names joined by |)",
// for messages.
const char* SavedKindName(SavedKind kind);

}  // namespace brick::GameSaveData
