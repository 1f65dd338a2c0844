// Item pictures for the store: a small render of one template (a character skin, or a brick with
// a given mesh and material) seen from the front at three quarters, on a transparent background,
// saved as PNG.
//
//   brickrun thumbnail template PATH --out FILE.png [--size N] [--mesh Mesh/X --material
//   Material/Y]
//
// The camera is orthographic and fitted to the box of everything the template draws, so any
// model fills the picture the same way. The picture is drawn at four times its size into an
// offscreen buffer and shrunk, so its edges are smooth and its background fully transparent.
#pragma once

#include <string>
#include <vector>

namespace brick::app {

struct Options;

// Runs the thumbnail tool with its arguments (after the word "thumbnail"); the exit code.
int RunThumbnail(const std::vector<std::string>& args, const Options& options);

}  // namespace brick::app
