// What the OpenGL ES 3 backend and its shader warm-up share: the programs it builds, how they
// are compiled and linked, and the vertex layouts they read. Not for game code.
#pragma once
#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace ls::render::detail {

enum class ProgramKind {
    SceneTex,
    SceneFlat,
    SceneTexUnfogged,
    SceneFlatUnfogged,
    SceneFlatVertexFog,
    Sky,
    Particle,
    Blob,
    Quad,
    QuadPlain,
    Strip,
};
constexpr int kProgramKinds = 11;

struct ProgramSource {
    const char* vs;
    const char* fs;
    const char* what;
    const char* defines;
};
const ProgramSource& programSource(ProgramKind kind);

// Compiles and links vs + fs with the defines put in front of both; 0 (and the log in *error)
// when either fails. A linked program is left in use with its texture unit (uTex) set to 0.
GLuint buildProgram(const char* vs, const char* fs, const std::string& defines, std::string* error);

struct PackedVertex {
    float pos[3];
    float normal[3];
    std::uint8_t color[4];
    float uv[2];
};
static_assert(sizeof(PackedVertex) == 36);

struct QuadVertex {
    float pos[3];
    float uv[2];
    float color[4];
};

// Per-instance data of the scene's batches: the model matrix's columns, then the colour.
constexpr std::size_t kInstanceBytes = 5 * 4 * sizeof(float);

// The layouts, each set on the bound vertex array from the buffers bound at the call.
// A mesh: its PackedVertex buffer at attributes 0-3, and 4-8 read per instance.
void setMeshAttributes();
// The instance attributes of a batch whose instances start at byte `base` of the bound buffer.
void setInstanceAttributes(std::size_t base);
// QuadVertex at attributes 0-2.
void setQuadAttributes();
// Particles and blobs: a 2D corner at attribute 0 (a buffer of vec2), per-instance data at 1-2
// read from the buffer bound second (set by the caller).
void setCornerAttribute();

}  // namespace ls::render::detail
