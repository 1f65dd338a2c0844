// GLSL sources of the front end's programs, written in the subset that OpenGL 3.3 core and
// OpenGL ES 3.0 share (GlProgram adds the #version line). The meshes' vertices and instances
// are read from data textures (see mesh_cache.h and scene_renderer.h).
#pragma once

namespace brick::app::shaders {

// Lit meshes: per-instance world matrix, colour and material (pattern, gloss, emission),
// half-Lambert sun with a soft shadow map, hemisphere ambient, gloss, rim light and fog. Put before
// the scene's and the shadow pass's vertex shaders: what a corner of a mesh reads.
extern const char kFetchVertex[];
extern const char kSceneVertex[];
extern const char kSceneFragment[];
// Depth only, for the sun's shadow map.
extern const char kShadowVertex[];
extern const char kShadowFragment[];
// The sky gradient, stars and sun, on a full-screen triangle behind everything.
extern const char kSkyVertex[];
extern const char kSkyFragment[];
// A textured quad in the world: 3D text labels.
extern const char kLabelVertex[];
extern const char kLabelFragment[];
// Canvas widgets in screen pixels: rounded rects with fills, sprites and text.
extern const char kWidgetVertex[];
extern const char kWidgetFragment[];

}  // namespace brick::app::shaders
