#include "platform/prefs/prefs.h"

namespace engine {
namespace {

std::shared_ptr<PreferenceStore>& CurrentStore() {
  static std::shared_ptr<PreferenceStore> store;
  return store;
}

}  // namespace

void Prefs::Use(std::shared_ptr<PreferenceStore> store) {
  CurrentStore() = store ? std::move(store) : PreferenceStore::CreateInMemory();
}

PreferenceStore& Prefs::Current() {
  std::shared_ptr<PreferenceStore>& store = CurrentStore();
  if (!store) store = PreferenceStore::CreateInMemory();
  return *store;
}

}  // namespace engine
