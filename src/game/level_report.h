// The testers' level inspector: builds one level headless and describes the build.
//
//   brickrun inspect level L [--data-dir D]
//
// Loads the main scene over an in-memory copy of the saved progress in which LevelId is L, so the
// build reads every other saved value (the payout upgrade for the labels, the brick style) and the
// real store is never written. Writes one JSON object on one line:
//   {"level":L,"levelCount":N,"template":t,"look":row,"lookName":name,
//    "points":[[x,y,z],...],"pathAngles":[...],"totalDistance":d,
//    "endPositions":[[x,y,z],...],"labels":[[cur,last],...]}
// `template` is the number of the template built ("Level/" + t), -1 for the test level; `look` is
// the row of the scene-look table; labels are the finish layers' texts, lowest layer first.
#pragma once

#include "platform/prefs/preference_store.h"

#include <memory>
#include <ostream>

namespace brick {

// Exit codes: 0 described, 1 the main scene did not load or no level could be built (message on
// `err`). `saved` is the current store again when the call returns.
int InspectLevel(int level, const std::shared_ptr<engine::PreferenceStore>& saved,
                 std::ostream& out, std::ostream& err);

}  // namespace brick
