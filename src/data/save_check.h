// The check of a store left by killed save drills, against the drills' journal (save_drill.h).
//
// The journal must cover the store's whole life: every drill run on it, appended in order, from
// a folder with no store. The check opens the folder's store as the game does and finds it
// sound when:
// - it opens: it is not moved aside as damaged, and it is not replaced by a store in memory;
// - every drill key holds a value that was saved under it, of the kind the game keeps there, or
//   nothing when no save or reset ever touched it: nothing is torn;
// - every key holds its last acknowledged value or one saved after that acknowledgement (a save
//   can commit just before the kill that kept it from being acknowledged): nothing acknowledged
//   is lost;
// - the owned skin and brick style lists parse: ids 0 to 23 joined by "|", none twice;
// - the skin and the brick style in use are owned.
// A journal line that lacks its final ';' was cut short by a kill and is skipped.
#pragma once

#include <filesystem>
#include <istream>
#include <ostream>

namespace brick {

// Checks the store in `folder` against `journal`. On success prints one summary line on `out`
// ("saves check: ok: runs R, acknowledged A, committed unacknowledged C, cut lines L": C counts
// the keys holding a save of the journal's last run that was never acknowledged) and returns 0;
// otherwise prints one line per fault on `err` (naming the key and the values) and returns 1. The
// store is only read, beyond what opening it as the game does writes.
int CheckSaveDrill(const std::filesystem::path& folder, std::istream& journal, std::ostream& out,
                   std::ostream& err);

}  // namespace brick
