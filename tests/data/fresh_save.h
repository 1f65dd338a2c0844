// A fixture with a fresh install: an empty in-memory preference store and no ownership record.
#pragma once

#include "data/global.h"
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>

namespace brick {

class FreshSave : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  engine::PreferenceStore& store() { return engine::Prefs::Current(); }

 private:
  static void Reset() {
    engine::Prefs::Use(nullptr);
    Global::ResetInstance();
  }
};

}  // namespace brick
