// GLSL ES 3.00 sources of the backend's programs. Lighting runs per vertex: faces are flat, so
// a directional light gives the same value at every vertex of a face and the fragment shaders
// stay a texture fetch, a multiply and the fog mix (cheap on a software rasteriser).
#pragma once

namespace ls::render::glsl {

// Fog shared by the scene programs: uFog = (start, end, density, mode: 0 none, 1 linear, 2 exp).
#define LS_FOG_FN                                                          \
    "uniform vec4 uFog;\n"                                                 \
    "uniform vec3 uFogColor;\n"                                            \
    "float fogKeep(float d) {\n"                                           \
    "  if (uFog.w < 0.5) return 1.0;\n"                                    \
    "  if (uFog.w < 1.5) return clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);\n" \
    "  return exp(-uFog.z * d);\n"                                         \
    "}\n"

inline const char* kSceneVs = R"(#version 300 es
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
out vec4 vColor;
out vec2 vUV;
out vec3 vLight;
out float vDepth;
void main() {
  mat4 M = mat4(iM0, iM1, iM2, iM3);
  vec4 wp = M * vec4(aPos, 1.0);
  mat3 m = mat3(M);
  // Cofactor matrix: right for non-uniform scale without an inverse.
  vec3 n = normalize(cross(m[1], m[2]) * aNormal.x + cross(m[2], m[0]) * aNormal.y +
                     cross(m[0], m[1]) * aNormal.z);
  float ndl = max(dot(n, -uSunDir), 0.0);
  float sky = 0.8 + 0.2 * n.y;
  vLight = mix(vec3(1.0), uAmbient * sky + uSunColor * ndl, uLit);
  vColor = aColor * iColor;
  vUV = aUV * uTexST.xy + uTexST.zw;
  vDepth = (uView * wp).z;
  gl_Position = uViewProj * wp;
}
)";

inline const char* kSceneFs = "#version 300 es\n"
                              "precision mediump float;\n" LS_FOG_FN R"(
uniform sampler2D uTex;
in vec4 vColor;
in vec2 vUV;
in vec3 vLight;
in float vDepth;
out vec4 frag;
void main() {
  vec4 c = texture(uTex, vUV) * vColor;
  frag = vec4(mix(uFogColor, c.rgb * vLight, fogKeep(vDepth)), c.a);
}
)";

// A full-screen triangle at the far plane; drawn after opaque geometry so covered pixels are
// rejected by the depth test before shading.
inline const char* kSkyVs = R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkyFs = R"(#version 300 es
precision highp float;
uniform mat4 uInvViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uHorizon;
uniform vec3 uTint;
uniform vec3 uGround;
uniform vec3 uParams;  // atmosphere thickness, sun size, exposure
in vec2 vNdc;
out vec4 frag;
void main() {
  vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(w.xyz / w.w);
  float thick = clamp(uParams.x, 0.0, 5.0);
  float t1 = clamp(thick, 0.0, 1.0);
  // A thin atmosphere scatters less: a deeper, darker zenith and less haze at the horizon.
  vec3 zenith = mix(vec3(0.03, 0.07, 0.22), vec3(0.2, 0.42, 0.78), t1) * (uTint * 2.0);
  zenith = mix(zenith, uHorizon, clamp((thick - 1.0) * 0.25, 0.0, 0.6));
  vec3 horizon = mix(mix(zenith, uHorizon, 0.55), uHorizon, t1);
  float h = dir.y;
  vec3 col;
  if (h >= 0.0)
    col = mix(horizon, zenith, pow(h, 0.5));
  else
    col = mix(horizon, uGround, clamp(-h * 8.0, 0.0, 1.0));
  float s = max(dot(dir, -uSunDir), 0.0);
  float size = max(uParams.y, 0.001);
  float disc = smoothstep(1.0 - size * 0.05, 1.0 - size * 0.04, s);
  col += uSunColor * (disc * 2.0 + pow(s, 12.0) * 0.25 * (0.4 + 0.6 * t1));
  frag = vec4(col * uParams.z, 1.0);
}
)";

// Camera-facing soft particles and ground blobs share a unit quad with per-instance data.
inline const char* kParticleVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uView;
out vec2 vUV;
out vec4 vColor;
out float vDepth;
void main() {
  vec3 right = vec3(uView[0][0], uView[1][0], uView[2][0]);
  vec3 up = vec3(uView[0][1], uView[1][1], uView[2][1]);
  vec3 wp = iPosSize.xyz + (right * aCorner.x + up * aCorner.y) * (iPosSize.w * 0.5);
  vUV = aCorner;
  vColor = iColor;
  vDepth = (uView * vec4(wp, 1.0)).z;
  gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

inline const char* kParticleFs = "#version 300 es\n"
                                 "precision mediump float;\n" LS_FOG_FN R"(
uniform float uAdditive;
in vec2 vUV;
in vec4 vColor;
in float vDepth;
out vec4 frag;
void main() {
  float d = dot(vUV, vUV);
  if (d > 1.0) discard;
  float a = vColor.a * (1.0 - d) * (1.0 - d);
  float keep = fogKeep(vDepth);
  vec3 c = mix(mix(uFogColor, vColor.rgb, keep), vColor.rgb, uAdditive);
  frag = vec4(c, a * mix(1.0, keep, uAdditive));
}
)";

inline const char* kBlobVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosRadius;
layout(location = 2) in float iAlpha;
uniform mat4 uViewProj;
uniform mat4 uView;
out vec2 vUV;
out float vAlpha;
out float vDepth;
void main() {
  vec3 wp = iPosRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iPosRadius.w + vec3(0.0, 0.015, 0.0);
  vUV = aCorner;
  vAlpha = iAlpha;
  vDepth = (uView * vec4(wp, 1.0)).z;
  gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

inline const char* kBlobFs = "#version 300 es\n"
                             "precision mediump float;\n" LS_FOG_FN R"(
uniform vec2 uEdge;  // falloff start and strength: soft shadows start the fade nearer the centre
in vec2 vUV;
in float vAlpha;
in float vDepth;
out vec4 frag;
void main() {
  float d = length(vUV);
  if (d > 1.0) discard;
  float a = (1.0 - smoothstep(uEdge.x, 1.0, d)) * uEdge.y * vAlpha * fogKeep(vDepth);
  frag = vec4(0.0, 0.0, 0.0, a);
}
)";

// Textured, coloured quads and strips: the overlay, world quads (3D text) and skid marks.
inline const char* kQuadVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMVP;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uMVP * vec4(aPos, 1.0);
}
)";

inline const char* kQuadFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUV;
in vec4 vColor;
out vec4 frag;
void main() { frag = texture(uTex, vUV) * vColor; }
)";

#undef LS_FOG_FN

}  // namespace ls::render::glsl
