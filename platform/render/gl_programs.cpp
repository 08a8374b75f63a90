/*
 * Supplies the GLSL sources of the scene, sky, particle and quad programs, turns them into linked
 * GL programs, and describes the vertex buffers those programs read. A caller looks up a source by
 * kind and passes its parts, perhaps with extra defines, to the builder. The attribute setters
 * record into whichever vertex array and array buffer are bound at the call, so both must be bound
 * first.
 */
#include "platform/render/gl_programs.h"

#include "platform/render/shaders.h"

namespace ls::render::detail {

// The enum value is the row index, so rows must keep the order of ProgramKind: Sky is 5 and reads
// the sixth row. A new kind needs its row at the same position and a larger kProgramKinds.
const ProgramSource& programSource(ProgramKind kind) {
    static const ProgramSource kSources[kProgramKinds] = {
        {glsl::kSceneVs, glsl::kSceneFs, "scene", "#define TEXTURED\n"},
        {glsl::kSceneVs, glsl::kSceneFs, "scene (untextured)", ""},
        {glsl::kSceneVs, glsl::kSceneFs, "scene (unfogged)",
         "#define TEXTURED\n#define UNFOGGED\n"},
        {glsl::kSceneVs, glsl::kSceneFs, "scene (untextured, unfogged)", "#define UNFOGGED\n"},
        {glsl::kSceneVs, glsl::kSceneFs, "scene (untextured, fogged per vertex)",
         "#define VERTEX_FOG\n"},
        {glsl::kSkyVs, glsl::kSkyFs, "sky", ""},
        {glsl::kParticleVs, glsl::kParticleFs, "particle", ""},
        {glsl::kBlobVs, glsl::kBlobFs, "blob", ""},
        {glsl::kQuadVs, glsl::kQuadFs, "quad", ""},
        {glsl::kQuadVs, glsl::kQuadPlainFs, "quad (plain colour)", ""},
        {glsl::kQuadVs, glsl::kQuadFs, "strip", "#define SMOOTH\n"},
    };
    return kSources[int(kind)];
}

namespace {

// The caller owns the returned shader; on failure it is already deleted and 0 comes back.
GLuint compile(GLenum type, const std::string& src, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        if (error) *error = std::string("shader failed: ") + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint buildProgram(const char* vs, const char* fs, const std::string& defines,
                    std::string* error) {
    // GLSL wants #version ahead of everything else, so the defines go in after it. A source that
    // brings its own #version is used as it stands, and the defines are not applied.
    std::string fsFull = fs;
    if (fsFull.rfind("#version", 0) != 0)
        fsFull = "#version 300 es\nprecision mediump float;\n" + defines + fsFull;
    std::string vsFull = vs;
    if (vsFull.rfind("#version", 0) != 0) vsFull = "#version 300 es\n" + defines + vsFull;
    GLuint v = compile(GL_VERTEX_SHADER, vsFull, error);
    // Skipped once the vertex shader has failed, so *error keeps that first log.
    GLuint f = v ? compile(GL_FRAGMENT_SHADER, fsFull, error) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // While attached, a shader is only marked for deletion; it goes when the program does.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        if (error) *error = std::string("program failed: ") + buf;
        glDeleteProgram(p);
        return 0;
    }
    // glUniform1i writes to the program in use, so this must come first. Programs without uTex
    // give -1 and are passed over.
    glUseProgram(p);
    if (GLint t = glGetUniformLocation(p, "uTex"); t >= 0) glUniform1i(t, 0);
    return p;
}

void setMeshAttributes() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                          (void*)offsetof(PackedVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                          (void*)offsetof(PackedVertex, normal));
    glEnableVertexAttribArray(2);
    // Normalised: byte 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PackedVertex),
                          (void*)offsetof(PackedVertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                          (void*)offsetof(PackedVertex, uv));
    // Divisor 1 steps these once per instance. Their pointers are left to setInstanceAttributes,
    // which must run before the draw.
    for (int i = 4; i <= 8; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
}

// Moving the pointers selects the batch's first instance, as ES 3.0 draws take no base instance.
// With 80-byte instances, a batch starting at instance 3 has base 240: columns at 240, 256, 272
// and 288, colour at 304.
void setInstanceAttributes(std::size_t base) {
    constexpr std::size_t column = 4 * sizeof(float);
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, kInstanceBytes,
                              (void*)(base + c * column));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kInstanceBytes, (void*)(base + 4 * column));
}

void setQuadAttributes() {
    for (int i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          (void*)offsetof(QuadVertex, uv));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          (void*)offsetof(QuadVertex, color));
}

void setCornerAttribute() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
}

}  // namespace ls::render::detail
