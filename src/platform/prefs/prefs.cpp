/*
 * Holds no store itself: both calls forward to the calling thread's engine context.
 */
#include "platform/prefs/prefs.h"

#include "platform/context/engine_context.h"

namespace engine {

void Prefs::Use(std::shared_ptr<PreferenceStore> store) {
  CurrentContext().UsePrefs(std::move(store));
}

PreferenceStore& Prefs::Current() {
  return CurrentContext().prefs();
}

}  // namespace engine
