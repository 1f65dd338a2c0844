// The preference store that the game's saved-state accessors read and write: the store of the
// engine context bound to the calling thread (see platform/context/engine_context.h).
//
// The session opens the real store at start-up and hands it over with Use(); tests hand over
// an in-memory store. Until Use() is called, Current() is a fresh in-memory store of that
// context, so code that runs without a front end never touches the disk. Main thread only.
#pragma once

#include "platform/prefs/preference_store.h"

#include <memory>

namespace engine {

class Prefs {
 public:
  // Makes `store` the current one; null installs a fresh, empty in-memory store.
  static void Use(std::shared_ptr<PreferenceStore> store);
  // The current store. The reference stays valid until the next Use().
  static PreferenceStore& Current();
};

}  // namespace engine
