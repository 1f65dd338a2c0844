// --startup-time: how long the player waits for the game, told once the first frame has ended
// (stepped, and in a window drawn and presented), and where that time went.
//
// One line on stdout, measured from the process's creation (see platform/process/process_age.h,
// exact to a clock tick), with the wall clock at that moment so that a launcher that noted the
// time it started the process can take a finer difference:
//   brickrun: first frame ended 41.3 ms after the process started (wall clock 1735000000.123456 s)
// or with --json:
//   {"startupMs":41.3,"firstFrameEndWallSeconds":1735000000.123456,
//    "mainWallSeconds":1735000000.085000,"phasesMs":{"game":30.2,"step":4.1}}
// (one line). The phases are the steps the start-up noted with MarkStartup, in order, each with
// the milliseconds since the step before (the first since main() began); the text form prints
// them on a second line:
//   brickrun: start-up after main(), in ms: game 30.2, step 4.1
#pragma once

namespace brick::app {

struct Options;

// Notes that the start-up has just finished `step` (a string literal: "window", "shaders").
// main() calls it first, as "main"; that first note only starts the clock. The notes are
// taken before the first frame ends; later ones and those past a few dozen are dropped.
void MarkStartup(const char* step);

// Prints the line when the options ask for it; call once, at the end of the first frame.
void ReportFirstFrameEnd(const Options& options);

}  // namespace brick::app
