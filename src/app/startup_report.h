// --startup-time: how long the player waits for the game, told once the first frame has ended
// (stepped, and in a window drawn and presented).
//
// One line on stdout, measured from the process's creation (see platform/process/process_age.h,
// exact to a clock tick), with the wall clock at that moment so that a launcher that noted the
// time it started the process can take a finer difference:
//   brickrun: first frame ended 41.3 ms after the process started (wall clock 1735000000.123456 s)
// or with --json:
//   {"startupMs":41.3,"firstFrameEndWallSeconds":1735000000.123456}
#pragma once

namespace brick::app {

struct Options;

// Prints the line when the options ask for it; call once, at the end of the first frame.
void ReportFirstFrameEnd(const Options& options);

}  // namespace brick::app
