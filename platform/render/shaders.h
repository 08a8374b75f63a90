// GLSL ES 3.00 sources of the backend's programs. Lighting runs per vertex: faces are flat, so
// a directional light gives the same value at every vertex of a face and the fragment shaders
// stay a texture fetch, a multiply and the fog mix (cheap on a software rasteriser, where every
// per-pixel operation and every interpolated value counts).
#pragma once

namespace ls::render::glsl {

// Sources without a #version line get "#version 300 es" (and, for fragment shaders, the
// precision and any defines) prepended when they are compiled.
//
// Fog is worked out per vertex as an unclamped keep factor: for linear fog it is linear in view
// depth, so interpolating it and clamping per pixel is exact. (Branches in a fragment shader
// run both ways on a software rasteriser; in the vertex shader they cost little.)
// uFog = (start, end, density, mode: 0 none, 1 linear, 2 exponential).
#define LS_FOG_VS                                                             \
    "uniform vec4 uFog;\n"                                                    \
    "float fogKeep(float d) {\n"                                              \
    "  if (uFog.w < 0.5) return 1.0;\n"                                       \
    "  if (uFog.w < 1.5) return (uFog.y - d) / max(uFog.y - uFog.x, 1e-3);\n" \
    "  return exp(-uFog.z * d);\n"                                            \
    "}\n"

// A screen-wide dim folded into the shading (see FramePlan::dim): programs built with DIM
// turn each colour into colour * uDim.a + uDim.rgb. Only those: llvmpipe draws pass-through
// and texture-times-colour shaders without a depth test (the sky, the overlay) on a fast
// path, and any more arithmetic there costs about a sixth of a riding frame. Plain quads are
// dimmed on the CPU and the sky per vertex for the same reason.
#define LS_DIM_FS                                             \
    "#ifdef DIM\n"                                            \
    "uniform vec4 uDim;\n"                                    \
    "vec3 dimmed(vec3 c) { return c * uDim.a + uDim.rgb; }\n" \
    "vec3 dimmedLight(vec3 c) { return c * uDim.a; }\n"       \
    "vec3 dimColour() { return uDim.rgb; }\n"                 \
    "#else\n"                                                 \
    "vec3 dimmed(vec3 c) { return c; }\n"                     \
    "vec3 dimmedLight(vec3 c) { return c; }\n"                \
    "vec3 dimColour() { return vec3(0.0); }\n"                \
    "#endif\n"

inline const char* kSceneVs = LS_FOG_VS R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uLit;
uniform vec4 uTexST;
// Faces are flat, so the lit colour is the same at all three corners: it needs no
// interpolation. Only the fog factor and the texture coordinates vary across a face.
#ifdef VERTEX_FOG
// Flat colour in the fog's middle band, where its mix is linear in view depth: mixed here,
// then interpolated, which is exact (a triangle reaching past the band is drawn clipped to it,
// its cut corners interpolated from the unclamped mix). uKeep clamps the keep factor for what
// lies beyond the fog's end (0, 0) and is left open (wide) for a clipped draw.
uniform vec3 uFogColor;
uniform vec2 uKeep;
out vec3 vColor;
flat out float vAlpha;
#else
flat out vec4 vColor;
#endif
#ifdef TEXTURED
out vec2 vUV;
#endif
#if !defined(UNFOGGED) && !defined(VERTEX_FOG)
out float vFog;
#endif
void main() {
  mat4 M = mat4(iM0, iM1, iM2, iM3);
  vec4 wp = M * vec4(aPos, 1.0);
  mat3 m = mat3(M);
  // Cofactor matrix: right for non-uniform scale without an inverse.
  vec3 n = normalize(cross(m[1], m[2]) * aNormal.x + cross(m[2], m[0]) * aNormal.y +
                     cross(m[0], m[1]) * aNormal.z);
  float ndl = max(dot(n, -uSunDir), 0.0);
  float sky = 0.8 + 0.2 * n.y;
  vec3 light = mix(vec3(1.0), uAmbient * sky + uSunColor * ndl, uLit);
  vec4 c = aColor * iColor;
#ifdef VERTEX_FOG
  vColor = mix(uFogColor, c.rgb * light, clamp(fogKeep((uView * wp).z), uKeep.x, uKeep.y));
  vAlpha = c.a;
#else
  vColor = vec4(c.rgb * light, c.a);
#endif
#ifdef TEXTURED
  vUV = aUV * uTexST.xy + uTexST.zw;
#endif
#if !defined(UNFOGGED) && !defined(VERTEX_FOG)
  vFog = fogKeep((uView * wp).z);
#endif
  gl_Position = uViewProj * wp;
}
)";

// Compiled five times: with TEXTURED for materials with a main texture, and without, so plain
// vertex-coloured models skip the texture fetch (the dearest step on a software rasteriser);
// each also with UNFOGGED for what lies wholly nearer than the fog's start; and untextured with
// VERTEX_FOG for the linear fog's middle band and beyond.
inline const char* kSceneFs = LS_DIM_FS R"(
#ifdef VERTEX_FOG
in vec3 vColor;
flat in float vAlpha;
out vec4 frag;
void main() { frag = vec4(dimmed(vColor), vAlpha); }
#else
uniform vec3 uFogColor;
#ifdef TEXTURED
uniform sampler2D uTex;
#endif
flat in vec4 vColor;
#ifdef TEXTURED
in vec2 vUV;
#endif
#ifndef UNFOGGED
in float vFog;
#endif
out vec4 frag;
void main() {
#ifdef TEXTURED
  vec4 c = texture(uTex, vUV) * vColor;
#else
  vec4 c = vColor;
#endif
#ifdef UNFOGGED
  // Wholly nearer than the fog: a pass-through, which llvmpipe draws on its fast path.
  frag = vec4(dimmed(c.rgb), c.a);
#else
  frag = vec4(dimmed(mix(uFogColor, c.rgb, clamp(vFog, 0.0, 1.0))), c.a);
#endif
}
#endif
)";

// The sky: a dome around the eye pushed to the far plane, its colours worked out per vertex
// (the dome's rings crowd the horizon, where the gradient turns), so a sky pixel costs no more
// than passing a colour through. Drawn first, as the background, with no depth test. The sun
// is a glow sprite drawn over it.
inline const char* kSkyVs = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProjRot;  // projection x view rotation (no translation)
uniform vec3 uHorizon;
uniform vec3 uTint;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uParams;  // atmosphere thickness, sun size, exposure
#ifdef DIM
uniform vec4 uDim;
#endif
out vec3 vColor;
void main() {
  vec3 dir = normalize(aDir);
  float thick = clamp(uParams.x, 0.0, 5.0);
  float t1 = clamp(thick, 0.0, 1.0);
  // A thin atmosphere scatters less: a deeper, darker zenith and less haze at the horizon.
  vec3 zenith = mix(vec3(0.03, 0.07, 0.22), vec3(0.2, 0.42, 0.78), t1) * (uTint * 2.0);
  zenith = mix(zenith, uHorizon, clamp((thick - 1.0) * 0.25, 0.0, 0.6));
  vec3 horizon = mix(mix(zenith, uHorizon, 0.55), uHorizon, t1);
  float h = dir.y;
  vec3 col = h >= 0.0 ? mix(horizon, zenith, sqrt(h)) : mix(horizon, uGround, clamp(-h * 19.2, 0.0, 1.0));
  // Forward scattering brightens the sky around the sun.
  float s = max(dot(dir, -uSunDir), 0.0);
  col += uSunColor * (s * s * s * 0.12 * (0.4 + 0.6 * t1));
  vColor = col * uParams.z;
#ifdef DIM
  // Per vertex, so the fragment shader stays a plain pass-through, which the software
  // rasteriser draws on its fast path.
  vColor = clamp(vColor, 0.0, 1.0) * uDim.a + uDim.rgb;
#endif
  vec4 p = uViewProjRot * vec4(dir, 1.0);
  gl_Position = p.xyww;
}
)";

inline const char* kSkyFs = R"(
in vec3 vColor;
out vec4 frag;
void main() { frag = vec4(vColor, 1.0); }
)";

// Camera-facing soft particles and ground blobs share a unit quad with per-instance data.
inline const char* kParticleVs = LS_FOG_VS R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uView;
out vec2 vUV;
out vec4 vColor;
out float vFog;
void main() {
  vec3 right = vec3(uView[0][0], uView[1][0], uView[2][0]);
  vec3 up = vec3(uView[0][1], uView[1][1], uView[2][1]);
  vec3 wp = iPosSize.xyz + (right * aCorner.x + up * aCorner.y) * (iPosSize.w * 0.5);
  vUV = aCorner;
  vColor = iColor;
  vFog = clamp(fogKeep((uView * vec4(wp, 1.0)).z), 0.0, 1.0);
  gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

inline const char* kParticleFs = LS_DIM_FS R"(
uniform vec3 uFogColor;
uniform float uAdditive;
in vec2 vUV;
in vec4 vColor;
in float vFog;
out vec4 frag;
void main() {
  // Past the rim the alpha is zero, which blends to nothing: no discard, so the depth test
  // can run before the shader (a discard would make every covered pixel pay for it).
  float d = min(dot(vUV, vUV), 1.0);
  float a = vColor.a * (1.0 - d) * (1.0 - d);
  float keep = vFog;
  vec3 c = mix(mix(uFogColor, vColor.rgb, keep), vColor.rgb, uAdditive);
  // Added light is only dimmed: the dim's own colour is already below it.
  c = uAdditive > 0.5 ? dimmedLight(c) : dimmed(c);
  frag = vec4(c, a * mix(1.0, keep, uAdditive));
}
)";

inline const char* kBlobVs = LS_FOG_VS R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosRadius;
layout(location = 2) in float iAlpha;
uniform mat4 uViewProj;
uniform mat4 uView;
out vec2 vUV;
out float vAlpha;
void main() {
  vec3 wp = iPosRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iPosRadius.w + vec3(0.0, 0.015, 0.0);
  vUV = aCorner;
  vAlpha = iAlpha * clamp(fogKeep((uView * vec4(wp, 1.0)).z), 0.0, 1.0);
  gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

inline const char* kBlobFs = LS_DIM_FS R"(
uniform vec2 uEdge;  // falloff start and strength: soft shadows start the fade nearer the centre
in vec2 vUV;
in float vAlpha;
out vec4 frag;
void main() {
  // Zero alpha past the rim, without a discard (see the particles).
  float d = length(vUV);
  float a = (1.0 - smoothstep(uEdge.x, 1.0, d)) * uEdge.y * vAlpha;
  frag = vec4(dimColour(), a);
}
)";

// Textured, coloured quads and strips: the overlay, world quads (3D text) and, built with
// SMOOTH, skid marks, whose colour fades along the strip. A quad's corners share its colour,
// so it is passed flat: one value less to interpolate at every pixel.
#define LS_QUAD_COLOUR              \
    "#ifdef SMOOTH\n"               \
    "#define COLOUR_VARYING\n"      \
    "#else\n"                       \
    "#define COLOUR_VARYING flat\n" \
    "#endif\n"

inline const char* kQuadVs = LS_QUAD_COLOUR R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMVP;
out vec2 vUV;
COLOUR_VARYING out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uMVP * vec4(aPos, 1.0);
}
)";

inline const char* kQuadFs = LS_DIM_FS LS_QUAD_COLOUR R"(
uniform sampler2D uTex;
in vec2 vUV;
COLOUR_VARYING in vec4 vColor;
out vec4 frag;
void main() {
  vec4 c = texture(uTex, vUV) * vColor;
  frag = vec4(dimmed(c.rgb), c.a);
}
)";

// Quads of plain colour: no texture to sample, which on a software rasteriser is most of a
// blended pixel's cost.
inline const char* kQuadPlainFs = LS_QUAD_COLOUR R"(
COLOUR_VARYING in vec4 vColor;
out vec4 frag;
void main() { frag = vColor; }
)";

#undef LS_QUAD_COLOUR
#undef LS_FOG_VS
#undef LS_DIM_FS

}  // namespace ls::render::glsl
