// The image reader and writer of the stb single-file libraries, compiled once for the front end.
#if BRICK_HAVE_GL

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#endif  // BRICK_HAVE_GL
