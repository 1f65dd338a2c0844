// Playing in a window: the frame loop of the desktop game, and screenshots taken through it.
#pragma once

namespace brick::app {

struct Options;

// Plays until the window closes (or for --frames frames): wall-clock frame times, sound, and
// the pointer from the mouse, a touch or Space. Pauses while the window is in the background.
int RunWindowed(const Options& options);

// Runs --frames frames (default 1) at --fps simulated frames per second in a hidden window of
// --width x --height, and saves the last one as the PNG file --screenshot.
int RunScreenshot(const Options& options);

}  // namespace brick::app
