// Designers' previews: a top-down map of a level (its course, pieces and tower) or of any
// template, drawn from above with an orthographic camera fitted to every renderer, saved as PNG.
//
//   brickrun preview level L --out FILE.png       the level the game builds for level number L
//   brickrun preview template PATH --out FILE.png  a template by resource path ("Level/0")
#pragma once

#include <string>
#include <vector>

namespace brick::app {

struct Options;

// Runs the preview tool with its arguments (after the word "preview"); the exit code.
int RunPreview(const std::vector<std::string>& args, const Options& options);

}  // namespace brick::app
