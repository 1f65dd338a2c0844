// brickrun check mipmaps: whether MipmapBuilder draws the same levels as the GL driver's own
// glGenerateMipmap, for every picture of the game's assets and some of awkward sizes (odd,
// one pixel wide or tall). One line per picture that differs; exit status 0 when all match.
#pragma once

#if BRICK_HAVE_APP

#include <ostream>

namespace brick::app {

// Opens a hidden window for its GL context; 1 when a level differs, 2 without GL.
int CheckMipmaps(std::ostream& out, std::ostream& err);

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
