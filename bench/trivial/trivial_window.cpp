// The yardstick for the window's figures: the least a game window on this stack can be. An SDL2
// window with an OpenGL 3.3 core context made as the game makes its own (EGL first on X11, the
// same size, no multisampling unless BRICKRUN_MSAA asks, as the game's renderer reads it), that
// clears and swaps. bench/window_figures.sh runs it beside the game under the same virtual
// display and compares its figures with the game's, measured in the same run.
//
// Usage: brick_trivial_window [FRAMES] [WIDTH HEIGHT]     (default 120 frames, 540 x 960)
// Prints one line: first_frame_ms (from main() to the first frame presented), mean_frame_ms and
// worst_frame_ms (frames after the first, clear to swapped; glFinish so the frame is drawn).
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  Uint64 start = SDL_GetPerformanceCounter();
  int frames = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 120;
  int width = argc > 3 ? std::atoi(argv[2]) : 540;
  int height = argc > 3 ? std::atoi(argv[3]) : 960;
  int samples = 0;
  if (const char* msaa = std::getenv("BRICKRUN_MSAA")) samples = std::atoi(msaa);
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "brick_trivial_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
  SDL_Window* window = SDL_CreateWindow("trivial", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "brick_trivial_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  auto since = [&](Uint64 from) {
    return static_cast<double>(SDL_GetPerformanceCounter() - from) * 1000.0 / frequency;
  };
  double firstFrame = 0.0, total = 0.0, worst = 0.0;
  for (int frame = 0; frame < frames; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    Uint64 begin = SDL_GetPerformanceCounter();
    glClearColor(0.6f, 0.75f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    if (frame == 0) {
      firstFrame = since(start);
    } else {
      double ms = since(begin);
      total += ms;
      worst = std::max(worst, ms);
    }
  }
  int timed = std::max(frames - 1, 1);
  std::printf("first_frame_ms %.3f mean_frame_ms %.3f worst_frame_ms %.3f\n", firstFrame,
              total / timed, worst);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
