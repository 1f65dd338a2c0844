/*
 * Holds the GLSL text of the renderer's programs: lit meshes, their shadow casters, the sky, text
 * labels and canvas widgets. kFetchVertex has no main and must stand before kSceneVertex and
 * kShadowVertex, which call its functions to turn a bare vertex index into instance and mesh data.
 * The shadow pass writes depth under the same matrix that kSceneVertex later uses to place a point
 * in that map, so both passes must be given equal values. No text carries a #version line, so one
 * has to be put in front, and a stage's outputs must match its partner's inputs by name and type.
 */
#include "app/shaders.h"

namespace brick::app::shaders {

// With uIndexShift 10, index 3077 is 3 * 1024 + 5: instance 3, vertex 5 of its mesh. The
// instance's texels are 24 to 31, and the w of texel 31 gives the mesh's first vertex. If that is
// 2000, the corner is vertex 2005, at texels 6015 to 6017. Fetch finds texel 6015 at column 895 of
// row 5, so the data textures must be 1024 texels wide. The shift has to be the one the indices
// were built with, or instance and vertex bits mix.
const char kFetchVertex[] = R"(
// Each index of the draw names an instance (its high bits) and a vertex of the instance's mesh
// (the low uIndexShift bits); the rest is read from data textures.
uniform sampler2D uInstances;  // 8 texels an instance: world (4 columns), colour, material (3)
uniform sampler2D uVertices;   // 3 texels a vertex: position, normal, colour
uniform int uIndexShift;
vec4 Fetch(sampler2D data, int i) { return texelFetch(data, ivec2(i & 1023, i >> 10), 0); }
int CornerInstance() { return int(uint(gl_VertexID) >> uint(uIndexShift)); }
vec4 InstanceTexel(int k) { return Fetch(uInstances, CornerInstance() * 8 + k); }
int CornerVertex() {
  int first = int(InstanceTexel(7).w);  // the mesh's first vertex
  return first + int(uint(gl_VertexID) & ((1u << uint(uIndexShift)) - 1u));
}
vec4 VertexTexel(int k) { return Fetch(uVertices, CornerVertex() * 3 + k); }
mat4 InstanceWorld() {
  return mat4(InstanceTexel(0), InstanceTexel(1), InstanceTexel(2), InstanceTexel(3));
}
)";

// The normal goes through the inverse transpose so that it stays square to the surface under
// uneven scale: with scale (2, 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0) before normalizing. The
// world matrix must therefore be invertible. Local position and normal are passed on as well,
// since patterns are laid out in mesh space and so move, turn and stretch with the object. The
// flat outputs are equal at all three corners because a triangle belongs to one instance. The
// shadow offset is in world units, as it is added along a unit normal before projection.
const char kSceneVertex[] = R"(
uniform mat4 uViewProjection;
uniform mat4 uShadowViewProjection;
uniform float uShadowNormalOffset;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vVertexColor;
out vec4 vInstanceColor;
out vec3 vLocalPosition;
out vec3 vLocalNormal;
out vec4 vShadowPosition;
flat out vec4 vPatternColor;
flat out vec4 vSurface;
flat out vec3 vEmission;

void main() {
  vec3 aPosition = VertexTexel(0).xyz;
  vec3 aNormal = VertexTexel(1).xyz;
  vec4 aColor = VertexTexel(2);
  vec4 iColor = InstanceTexel(4);
  vPatternColor = InstanceTexel(5);
  vSurface = InstanceTexel(6);  // pattern, pattern scale, glossiness, unlit
  vEmission = InstanceTexel(7).rgb;
  mat4 world = InstanceWorld();
  vec4 worldPosition = world * vec4(aPosition, 1.0);
  vec3 normal = normalize(transpose(inverse(mat3(world))) * aNormal);
  vWorldPosition = worldPosition.xyz;
  vNormal = normal;
  vVertexColor = aColor;
  vInstanceColor = iColor;
  vLocalPosition = aPosition;
  vLocalNormal = aNormal;
  // Sampling the map a little off the surface keeps lit faces free of shadow acne.
  vShadowPosition = uShadowViewProjection * vec4(worldPosition.xyz + normal * uShadowNormalOffset, 1.0);
  gl_Position = uViewProjection * worldPosition;
}
)";

// Unlit surfaces return before light, shadow and fog. Faces turned from the light skip the shadow
// map and count as visible, so step() is what keeps highlights off them. In the shadow filter, a
// point at texel position 100.7 has base 98 and f 0.7: centres 98.5 to 102.5 weigh 0.3, 1, 1, 1,
// 0.7, whose mean is 100.7 again, so edges slide smoothly. Each axis sums to 4, hence the division
// by 16. uShadowTexel must be one over the map's size. Linear fog from 20 to 60 leaves a quarter
// of the colour at distance 50.
const char kSceneFragment[] = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vVertexColor;
in vec4 vInstanceColor;
in vec3 vLocalPosition;
in vec3 vLocalNormal;
in vec4 vShadowPosition;
flat in vec4 vPatternColor;
flat in vec4 vSurface;  // pattern (MaterialPattern), pattern scale, glossiness, unlit
flat in vec3 vEmission;

uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;   // the way the light travels
uniform vec3 uLightColor;       // colour times intensity; black without a light
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uFogMode;           // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParameters;    // density, start, end
uniform int uShadows;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;

out vec4 fragColor;

float Band(float edge, float x) {
  float w = max(fwidth(x), 1e-4) * 0.75;
  return smoothstep(edge - w, edge + w, x);
}

// 1 where the pattern colour shows, 0 where the base colour does.
float PatternMask(int pattern) {
  vec3 n = abs(vLocalNormal);
  vec2 uv;
  if (n.z >= n.x && n.z >= n.y) uv = vLocalPosition.xy;
  else if (n.x >= n.y) uv = vLocalPosition.zy;
  else uv = vLocalPosition.xz;
  uv *= vSurface.y;
  vec2 cell = fract(uv);
  if (pattern == 1) {  // stripes
    return Band(0.5, cell.x);
  }
  if (pattern == 2) {  // checker
    float a = Band(0.5, cell.x);
    float b = Band(0.5, cell.y);
    return a + b - 2.0 * a * b;
  }
  if (pattern == 3) {  // dots
    float d = length(cell - vec2(0.5));
    return 1.0 - Band(0.3, d);
  }
  if (pattern == 4) {  // bricks: courses of half a cell, every other one offset by half
    float row = floor(uv.y * 2.0);
    float x = fract(uv.x + 0.5 * mod(row, 2.0));
    float y = fract(uv.y * 2.0);
    float mortar = max(1.0 - Band(0.06, x), 1.0 - Band(0.12, y));
    return 1.0 - mortar;
  }
  if (pattern == 5) {  // grid
    float line = max(1.0 - Band(0.06, cell.x), 1.0 - Band(0.06, cell.y));
    return line;
  }
  return 0.0;
}

float ShadowVisibility(float facing) {
  if (uShadows == 0 || facing <= 0.0) return 1.0;
  vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // A soft, even penumbra: the 5 x 5 texels round the point, each compared on its own, weighed
  // by (1 - f, 1, 1, 1, f) along each axis, f where the point sits between texel centres. It is
  // what 4 x 4 filtered comparisons a texel apart sum to, with 25 single-texel reads instead of
  // their 64.
  vec2 g = p.xy / uShadowTexel - 2.0;  // the first texel's centre lies at floor(g) + 0.5
  vec2 base = floor(g);
  vec2 f = g - base;
  float wx[5] = float[5](1.0 - f.x, 1.0, 1.0, 1.0, f.x);
  float wy[5] = float[5](1.0 - f.y, 1.0, 1.0, 1.0, f.y);
  float depth = p.z - 0.0015;
  float sum = 0.0;
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      vec2 uv = (base + vec2(float(x), float(y)) + 0.5) * uShadowTexel;
      sum += wx[x] * wy[y] * texture(uShadowMap, vec3(uv, depth));
    }
  }
  return sum / 16.0;
}

vec3 ApplyFog(vec3 color) {
  if (uFogMode == 0) return color;
  float d = length(vWorldPosition - uCameraPosition);
  float f = 1.0;
  if (uFogMode == 1) {
    f = (uFogParameters.z - d) / max(uFogParameters.z - uFogParameters.y, 1e-4);
  } else if (uFogMode == 2) {
    f = exp(-uFogParameters.x * d);
  } else {
    float k = uFogParameters.x * d;
    f = exp(-k * k);
  }
  return mix(uFogColor, color, clamp(f, 0.0, 1.0));
}

void main() {
  int pattern = int(vSurface.x + 0.5);
  vec4 surface = pattern != 0 ? mix(vInstanceColor, vPatternColor, PatternMask(pattern)) : vInstanceColor;
  vec4 base = vVertexColor * surface;
  if (vSurface.w > 0.5) {
    fragColor = base;
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toLight = -uLightDirection;
  float facing = dot(n, toLight);
  // Half-Lambert: light wraps round the shadowed side, so nothing goes flat black.
  float wrap = facing * 0.5 + 0.5;
  float diffuse = wrap * wrap;
  float visibility = ShadowVisibility(facing);
  float shade = mix(0.45, 1.0, visibility);

  float up = n.y;
  vec3 ambient = up >= 0.0 ? mix(uAmbientEquator, uAmbientSky, up)
                           : mix(uAmbientEquator, uAmbientGround, -up);
  vec3 toEye = normalize(uCameraPosition - vWorldPosition);
  vec3 halfway = normalize(toLight + toEye);
  float glossiness = vSurface.z;
  float power = mix(8.0, 96.0, glossiness);
  float specular = pow(max(dot(n, halfway), 0.0), power) * glossiness * 0.6 * visibility *
                   step(0.0, facing);
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.18;

  vec3 lit = base.rgb * (ambient + uLightColor * diffuse * shade) +
             uLightColor * specular + uAmbientSky * rim + vEmission;
  fragColor = vec4(ApplyFog(lit), base.a);
}
)";

// Must place a vertex in the world just as kSceneVertex does, or shadows would part from their
// casters. The normal offset is left out here on purpose: it belongs to the lookup, and moving the
// casters by it too would cancel the gap that prevents acne.
const char kShadowVertex[] = R"(
uniform mat4 uShadowViewProjection;
void main() {
  gl_Position = uShadowViewProjection * (InstanceWorld() * vec4(VertexTexel(0).xyz, 1.0));
}
)";

// The pass is run for its depth, which the rasterizer supplies without help from this stage. The
// constant colour is there only to give the program an output; kSceneFragment compares against
// depth alone.
const char kShadowFragment[] = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Needs no vertex buffer: indices 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), and clipping cuts
// that triangle to the screen. Depth comes out as exactly 1, so over a depth buffer cleared to 1
// the test must accept equal values, and anything drawn nearer stays in front.
const char kSkyVertex[] = R"(
out vec2 vNdc;
void main() {
  // One triangle covering the screen, at the far plane.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray is the difference of the pixel's unprojected far and near points, which holds for
// perspective and orthographic cameras alike. A higher uSharpness leaves the horizon colour
// sooner: at height 0.25, sharpness 2 gives a weight of 0.5, sharpness 1 gives 0.25. Stars are
// hashed from cells of the direction, so they stay put as the camera moves or turns; density 1
// puts one in roughly 8% of cells, and they fade out towards the horizon. uSunDirection points
// towards the sun, the reverse of kSceneFragment's uLightDirection. With uSunCos 0.99 the disc's
// edge runs from 0.9885 to 0.9905.
const char kSkyFragment[] = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
uniform float uSharpness;
uniform float uStarDensity;
uniform vec4 uStarColor;
uniform int uSun;
uniform vec3 uSunDirection;
uniform vec4 uSunColor;
uniform float uSunCos;   // cosine of the sun disc's angular radius
out vec4 fragColor;

float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec4 near = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  float h = clamp(dir.y, -1.0, 1.0);
  float w = pow(abs(h), 1.0 / max(uSharpness, 1e-3));
  vec4 color = h >= 0.0 ? mix(uHorizon, uTop, w) : mix(uHorizon, uBottom, w);
  if (uStarDensity > 0.0 && h > 0.0) {
    vec3 cell = floor(dir * 180.0);
    float r = Hash(cell);
    if (r < uStarDensity * 0.08) {
      vec3 centre = (cell + 0.5 + (vec3(Hash(cell + 1.3), Hash(cell + 2.7), Hash(cell + 4.1)) - 0.5) * 0.6) / 180.0;
      float d = length(dir - normalize(centre)) * 180.0;
      float star = (1.0 - smoothstep(0.05, 0.35, d)) * smoothstep(0.0, 0.25, h);
      color = mix(color, uStarColor, star * uStarColor.a);
    }
  }
  if (uSun != 0) {
    float c = dot(dir, normalize(uSunDirection));
    float edge = 1.0 - uSunCos;
    float disc = smoothstep(uSunCos - edge * 0.15, uSunCos + edge * 0.05, c);
    float glow = pow(max(c, 0.0), 64.0) * 0.35;
    color = mix(color, uSunColor, clamp(disc + glow, 0.0, 1.0) * uSunColor.a);
  }
  fragColor = vec4(color.rgb, 1.0);
}
)";

// The v coordinate is flipped because the text picture's top row comes first in the texture:
// corner (0, 0), the bottom left, reads (0, 1). The quad is one unit wide and high, so uModel has
// to carry the text's size as well as its place.
const char kLabelVertex[] = R"(
layout(location = 0) in vec2 aCorner;  // 0..1, (0, 0) the bottom left of the text
uniform mat4 uViewProjection;
uniform mat4 uModel;                   // text quad to world
out vec2 vUv;
void main() {
  vUv = vec2(aCorner.x, 1.0 - aCorner.y);
  gl_Position = uViewProjection * (uModel * vec4(aCorner, 0.0, 1.0));
}
)";

// Only the texture's alpha is read; the colour comes from uColor. Nearly clear pixels are
// discarded so that the empty parts of the quad touch neither colour nor depth. Fog is measured at
// the label's centre, giving the whole text one even tint, and its formulas must stay in step with
// ApplyFog in kSceneFragment, or labels would fade differently from the meshes beside them. In
// mode 2, density 0.02 at distance 50 keeps exp(-1), about 37%, of the colour.
const char kLabelFragment[] = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uCameraPosition;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParameters;
uniform vec3 uLabelCenter;
out vec4 fragColor;
void main() {
  float a = texture(uTexture, vUv).a * uColor.a;
  if (a < 0.01) discard;
  vec3 color = uColor.rgb;
  if (uFogMode != 0) {
    float d = length(uLabelCenter - uCameraPosition);
    float f = uFogMode == 1 ? (uFogParameters.z - d) / max(uFogParameters.z - uFogParameters.y, 1e-4)
            : uFogMode == 2 ? exp(-uFogParameters.x * d)
            : exp(-(uFogParameters.x * d) * (uFogParameters.x * d));
    color = mix(uFogColor, color, clamp(f, 0.0, 1.0));
  }
  fragColor = vec4(color, a);
}
)";

// Every quad of the canvases in one draw: what used to be uniforms is carried per vertex.
const char kWidgetVertex[] = R"(
layout(location = 0) in vec2 aPixel;   // screen pixels
layout(location = 1) in vec2 aUv;      // in the atlas the mode reads
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;   // the rounded shape's rect: x, y, width, height
layout(location = 4) in vec4 aClip;    // pixels kept: x0, y0, x1, y1
layout(location = 5) in vec4 aStyle;   // corner radius, mode, radial share (< 0: none), direction
layout(location = 6) in vec2 aRadialStart;
uniform vec2 uScreen;
out vec2 vPixel;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vClip;
flat out vec4 vStyle;
flat out vec2 vRadialStart;
void main() {
  vPixel = aPixel;
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vClip = aClip;
  vStyle = aStyle;
  vRadialStart = aRadialStart;
  gl_Position = vec4(aPixel / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char kWidgetFragment[] = R"(
in vec2 vPixel;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vClip;
flat in vec4 vStyle;  // mode 0 rounded rect, 1 picture (tinted), 2 text (coverage)
flat in vec2 vRadialStart;
uniform sampler2D uPictures;
uniform sampler2D uGlyphs;
out vec4 fragColor;

float RoundedBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
  // Mipmapped pictures need the slopes of the coordinates before any branch or discard.
  vec2 du = dFdx(vUv);
  vec2 dv = dFdy(vUv);
  // A scroll view's viewport, whole pixels as a scissor box keeps them.
  if (gl_FragCoord.x < vClip.x || gl_FragCoord.x > vClip.z || gl_FragCoord.y < vClip.y ||
      gl_FragCoord.y > vClip.w)
    discard;
  vec2 centre = vShape.xy + vShape.zw * 0.5;
  vec4 color = vColor;
  if (vStyle.y < 0.5) {
    float r = min(vStyle.x, min(vShape.z, vShape.w) * 0.5);
    float d = RoundedBox(vPixel - centre, vShape.zw * 0.5, r);
    color.a *= clamp(0.5 - d, 0.0, 1.0);
    // A soft light from above gives flat panels a little body.
    float t = clamp((vPixel.y - vShape.y) / max(vShape.w, 1.0), 0.0, 1.0);
    color.rgb *= mix(0.93, 1.04, t);
  } else if (vStyle.y < 1.5) {
    color *= textureGrad(uPictures, vUv, du, dv);
  } else {
    color.a *= textureGrad(uGlyphs, vUv, du, dv).r;
  }
  if (vStyle.z >= 0.0) {
    vec2 v = vPixel - centre;
    float angle = atan(vRadialStart.x * v.y - vRadialStart.y * v.x, dot(vRadialStart, v));
    float sweep = -angle * vStyle.w;  // clockwise turns have negative angles
    if (sweep < 0.0) sweep += 6.2831853;
    if (sweep > vStyle.z * 6.2831853) discard;
  }
  if (color.a <= 0.002) discard;
  fragColor = color;
}
)";

}  // namespace brick::app::shaders
