// The OpenGL ES 3.0 backend. It draws a FramePlan: per camera the opaque instanced batches,
// skid marks, blob shadows, the sky, transparent batches and particles; then world quads, the
// multisample resolve (quality 2) and the overlay. Only ES 3.0 calls, so Mesa's llvmpipe under
// Xvfb runs it as well as a laptop GPU.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <limits>
#include <unordered_map>
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

#include "platform/log.h"
#include "platform/render/gl_programs.h"
#include "platform/render/internal.h"

namespace ls::render::detail {
namespace {

struct Program {
    GLuint id = 0;
    int lastLit = -1;
    int slice = -1;     // the depth slice its projection is set to (see drawBatches)
    Vec2 keep{-1, -1};  // the keep factor's clamp (the per-vertex fog)
    Vec4 dim{0, 0, 0, 1};
    // How it was built, for its variant with a folded dim (linked when first needed).
    ProgramKind kind = ProgramKind::Quad;
    const char* what = "";
    std::string defines;
    std::unique_ptr<Program> dimmed;
    bool dimFailed = false;
    std::unordered_map<std::string, GLint> loc;
    GLint u(const char* name) {
        auto it = loc.find(name);
        if (it != loc.end()) return it->second;
        GLint l = glGetUniformLocation(id, name);
        loc.emplace(name, l);
        return l;
    }
};

// A colour under the frame's folded dim (see FramePlan::dim), as the dimmed shaders work it.
Vec3 dimmed(Vec3 c, const Vec4& dim) {
    // w scales and xyz is added: with dim (0.1, 0.1, 0.1, 0.5) a channel of 0.8 becomes 0.5. The
    // value (0, 0, 0, 1) changes nothing.
    return c * dim.w + Vec3(dim);
}

// Null defines take those of the program table; variant() passes its own longer set. The string is
// copied into p, so the argument may be temporary. On success the new program is left in use; on
// failure p.id is 0 and the log has been written.
bool link(Program& p, ProgramKind kind, const char* defines = nullptr) {
    const ProgramSource& src = programSource(kind);
    p.kind = kind;
    p.what = src.what, p.defines = defines ? defines : src.defines;
    std::string error;
    p.id = buildProgram(src.vs, src.fs, p.defines, &error);
    if (!p.id) log::error(std::string("render: ") + p.what + " " + error);
    return p.id != 0;
}

// Instances are uploaded as raw bytes and read with the stride kInstanceBytes, so the two sizes
// must agree.
static_assert(sizeof(Instance) == kInstanceBytes);

// The GL copy of one Mesh. All submeshes share one vertex buffer and one index buffer; subs gives
// each one's range, in the order of Mesh::submeshes.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Mesh::version() at the last upload; a difference makes meshFor upload again.
    std::uint64_t version = 0;
    std::vector<std::pair<std::size_t, GLsizei>> subs;  // byte offset, index count
};

// The GL copy of one texture slot. Size and channel count tell syncTextures whether the present
// storage can be overwritten or must be allocated anew.
struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    int w = 0, h = 0, channels = 0;
};

// Rounds to the nearest byte after clamping: 0.5 gives 127.5 + 0.5 = 128, and anything above 1
// gives 255.
std::uint8_t u8(float v) {
    return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

class Gles3 final : public Gpu {
public:
    bool init();
    ~Gles3() override;
    void drawScene(const FramePlan& plan, FrameStats& stats) override;
    void finishFrame(const FramePlan& plan, FrameStats& stats) override;
    bool readPixels(int w, int h, std::vector<std::uint8_t>& rgba) override;
    void meshReleased(const Mesh* mesh) override;

private:
    GpuMesh& meshFor(const Mesh& m);
    void syncTextures();
    GLuint tex(TextureId id) const;
    GLint minFilter(const TextureParams& p) const;
    void applyQualityFilters();
    void uploadMips(const std::vector<std::uint8_t>& base, int w, int h, int ch, GLenum fmt,
                    GLenum ifmt, bool fresh);
    // Quality level the minification filters were last set for. It starts at -1, so the first
    // applyQualityFilters takes over the current level.
    int filterLevel_ = -1;
    void ensureTarget(int w, int h);
    void sceneUniforms(Program& p, const FramePlan& plan, const View& v);
    // p itself or, for a dimmed frame, its variant that folds the dim in; put in use, with
    // the dim set.
    static Program& variant(Program& p, const Vec4& dim);
    void drawBatches(const std::vector<Batch>& batches, const FramePlan& plan, const View& v,
                     FrameStats& st);
    void drawSky(const FramePlan& plan, const View& v, FrameStats& st);
    void drawBlobs(const FramePlan& plan, const View& v, FrameStats& st);
    void drawParticles(const FramePlan& plan, const View& v, FrameStats& st);
    void drawTriangles(const std::vector<QuadVertex>& verts, const Mat4& mvp, GLuint texture,
                       const Vec4& dim, FrameStats& st);
    void drawQuads(const std::vector<Quad>& quads, const Mat4& mvp, FrameStats& st);
    void upload(GLuint buffer, const void* data, std::size_t bytes, std::size_t& capacity);

    void drawSun(const FramePlan& plan, const View& v, FrameStats& st);
    void buildDome();

    Program sceneTex_, sceneFlat_, sceneTexUnfogged_, sceneFlatUnfogged_, sceneFlatVertexFog_, sky_,
        particle_, blob_, quad_, quadPlain_, strip_;
    GLuint domeVbo_ = 0, sunVbo_ = 0;
    GLsizei domeVerts_ = 0;
    // Keyed by address, so an entry must go when its mesh dies (meshReleased). Otherwise a new
    // mesh at the same address with an equal version would be drawn from the old buffers.
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    // Index i holds the texture with id i + 1; id 0 means no texture.
    std::vector<GpuTexture> textures_;
    // One white texel, bound where a texture is missing. drawBatches also compares with it to tell
    // textured materials from plain ones.
    GLuint white_ = 0;
    GLuint instanceVbo_ = 0, cornerVbo_ = 0, particleVbo_ = 0, blobVbo_ = 0, quadVbo_ = 0,
           quadIbo_ = 0;
    // Bytes allocated for each streamed buffer. They are not reduced while the renderer lives, so
    // a frame smaller than an earlier one fits the size already reached.
    std::size_t instanceCap_ = 0, particleCap_ = 0, blobCap_ = 0, quadCap_ = 0, quadIndexCap_ = 0;
    GLuint particleVao_ = 0, blobVao_ = 0, quadVao_ = 0, skyVao_ = 0;
    void releaseTarget();
    // Quality 2 draws into a multisampled target, resolved into a plain one of the same format
    // (a multisample resolve must not convert formats) and copied from there to the window.
    GLuint fbo_ = 0, fboColor_ = 0, fboDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
    int fboW_ = 0, fboH_ = 0, fboSamples_ = 0;
    // Set by ensureTarget, read by finishFrame to decide whether there is anything to resolve.
    bool drewToFbo_ = false;
    // Scratch kept between frames to save allocations. drawScene fills it with skid marks and
    // drawQuads with quads, so the skid marks must be drawn before drawQuads clears it.
    std::vector<QuadVertex> quadVerts_;
    std::vector<GLuint> quadIndices_;
    std::vector<std::size_t> quadFirstIndex_;  // per quad, into quadIndices_, and one past the end
};

// The bits of the window's colour, depth and stencil buffers.
WindowFormat windowFormat() {
    WindowFormat f;
    auto size = [](GLenum attachment, GLenum what) {
        GLint v = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, what, &v);
        return int(v);
    };
    // The names GL_BACK, GL_DEPTH and GL_STENCIL are valid for the default framebuffer alone, so
    // it must be bound for the queries.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    f.red = size(GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
    f.green = size(GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE);
    f.blue = size(GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE);
    f.alpha = size(GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
    f.depth = size(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    f.stencil = size(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    // An unread error would otherwise turn up in the check at the end of init. GL may hold several
    // flags, so they are read until none is left.
    while (glGetError() != GL_NO_ERROR) {
        // A buffer the window lacks reads as none; its query's error is not the frame's.
    }
    return f;
}

bool Gles3::init() {
    // First, so the warm-up can start drawing while the programs below are built.
    shaderWarmUpWindowFormat(windowFormat());
    setSoftwareRenderer(
        namesSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
    if (!link(sceneTex_, ProgramKind::SceneTex) || !link(sceneFlat_, ProgramKind::SceneFlat) ||
        !link(sceneTexUnfogged_, ProgramKind::SceneTexUnfogged) ||
        !link(sceneFlatUnfogged_, ProgramKind::SceneFlatUnfogged) ||
        !link(sceneFlatVertexFog_, ProgramKind::SceneFlatVertexFog) ||
        !link(sky_, ProgramKind::Sky) || !link(particle_, ProgramKind::Particle) ||
        !link(blob_, ProgramKind::Blob) || !link(quad_, ProgramKind::Quad) ||
        !link(quadPlain_, ProgramKind::QuadPlain) || !link(strip_, ProgramKind::Strip))
        return false;

    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    GLuint bufs[6];
    glGenBuffers(6, bufs);
    instanceVbo_ = bufs[0], cornerVbo_ = bufs[1], particleVbo_ = bufs[2], blobVbo_ = bufs[3];
    quadVbo_ = bufs[4], quadIbo_ = bufs[5];
    // The unit quad of the particles (a strip of four corners), then the blobs' octagon round
    // the unit circle (a strip of eight): a sixth fewer pixels than a quad, and the blob is
    // blended over the ground wherever it is drawn.
    float corners[24] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const int octagon[8] = {0, 1, 7, 2, 6, 3, 5, 4};
    const float reach = 1.0f / std::cos(kPi / 8);
    for (int i = 0; i < 8; ++i) {
        float a = kPi / 8 + float(octagon[i]) * kPi / 4;
        corners[8 + 2 * i] = reach * std::cos(a);
        corners[9 + 2 * i] = reach * std::sin(a);
    }
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);

    GLuint vaos[4];
    glGenVertexArrays(4, vaos);
    particleVao_ = vaos[0], blobVao_ = vaos[1], quadVao_ = vaos[2], skyVao_ = vaos[3];
    for (GLuint vao : {particleVao_, blobVao_}) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
        setCornerAttribute();
    }
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribDivisor(1, 1);
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(blobVao_);
    glBindBuffer(GL_ARRAY_BUFFER, blobVbo_);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Blob), nullptr);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Blob), (void*)offsetof(Blob, alpha));
    glVertexAttribDivisor(1, 1);
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    setQuadAttributes();
    glBindVertexArray(0);
    buildDome();

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFrontFace(GL_CW);  // the builder's front faces are clockwise in the left-handed frame
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) log::warn("render: GL error " + std::to_string(err) + " at start-up");
    return true;
}

Gles3::~Gles3() {
    for (auto& [m, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& t : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    GLuint bufs[6] = {instanceVbo_, cornerVbo_, particleVbo_, blobVbo_, quadVbo_, quadIbo_};
    glDeleteBuffers(6, bufs);
    GLuint vaos[4] = {particleVao_, blobVao_, quadVao_, skyVao_};
    glDeleteVertexArrays(4, vaos);
    releaseTarget();
    glDeleteBuffers(1, &domeVbo_);
    glDeleteBuffers(1, &sunVbo_);
    for (Program* p :
         {&sceneTex_, &sceneFlat_, &sceneTexUnfogged_, &sceneFlatUnfogged_, &sceneFlatVertexFog_,
          &sky_, &particle_, &blob_, &quad_, &quadPlain_, &strip_}) {
        if (p->id) glDeleteProgram(p->id);
        if (p->dimmed && p->dimmed->id) glDeleteProgram(p->dimmed->id);
    }
}

// Builds the sky dome as plain triangles of unit directions round the eye: 12 rings give 11 bands
// of 32 segments, and at 6 vertices each that makes 2112. Also creates the buffer that drawSun
// fills anew at each draw.
void Gles3::buildDome() {
    // Elevations in degrees, dense near the horizon where the colours change fastest. The dome
    // stops 3 degrees below the horizon, where its colour has reached the ground colour: the
    // view's clear colour carries on from there, so the pass covers little more than the sky (a
    // chase camera looking down sees mostly ground, and a dome pixel under it is paid twice).
    const float rings[] = {-3, -1, 0, 2, 5, 9, 15, 24, 36, 52, 70, 90};
    const int segments = 32;
    std::vector<Vec3> tris;
    // Elevation is measured from the horizon towards +y; azimuth 0 points along +z and 90 along
    // +x.
    auto dir = [](float elev, float az) {
        float e = elev * kDeg2Rad, a = az * kDeg2Rad;
        return Vec3{std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)};
    };
    for (std::size_t r = 0; r + 1 < std::size(rings); ++r)
        for (int k = 0; k < segments; ++k) {
            // Both edges are worked out from the index, so neighbouring segments share the same
            // angle exactly and no crack opens between them.
            float a0 = 360.0f * k / segments, a1 = 360.0f * (k + 1) / segments;
            Vec3 p00 = dir(rings[r], a0), p01 = dir(rings[r], a1);
            Vec3 p10 = dir(rings[r + 1], a0), p11 = dir(rings[r + 1], a1);
            tris.insert(tris.end(), {p00, p01, p11, p00, p11, p10});
        }
    domeVerts_ = GLsizei(tris.size());
    glGenBuffers(1, &domeVbo_);
    glGenBuffers(1, &sunVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, domeVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(tris.size() * sizeof(Vec3)), tris.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindVertexArray(0);
}

// Replaces the content of a streamed buffer and leaves it bound to GL_ARRAY_BUFFER. Storage at
// least doubles when it grows: from a capacity of 1000, a need of 1100 gives 2000 and a need of
// 5000 gives 5000. With no bytes nothing is copied and data is not read.
void Gles3::upload(GLuint buffer, const void* data, std::size_t bytes, std::size_t& capacity) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

// Returns the mesh's GL buffers, uploading on first sight or when its version has changed. Call it
// with no other vertex array in use, as it leaves none bound. The reference holds until
// meshReleased erases the entry, because an unordered_map does not move its elements when it
// grows.
GpuMesh& Gles3::meshFor(const Mesh& m) {
    GpuMesh& g = meshes_[&m];
    if (g.vao && g.version == m.version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.version = m.version();
    std::vector<PackedVertex> verts(m.positions.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        auto& v = verts[i];
        Vec3 p = m.positions[i];
        // Positions decide the vertex count. A shorter normal, colour or uv list is filled out
        // with up, the default Color and (0, 0).
        Vec3 n = i < m.normals.size() ? m.normals[i] : kUp;
        Color c = i < m.colors.size() ? m.colors[i] : Color{};
        Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{0, 0};
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u8(c.r), u8(c.g), u8(c.b), u8(c.a)}, {uv.x, uv.y}};
    }
    std::vector<std::uint32_t> idx;
    g.subs.clear();
    for (auto& s : m.submeshes) {
        // The offset is taken before the indices are added: after a first submesh of 36 indices,
        // the second starts at byte 144.
        g.subs.push_back({idx.size() * sizeof(std::uint32_t), GLsizei(s.size())});
        idx.insert(idx.end(), s.begin(), s.end());
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(PackedVertex)), verts.data(),
                 GL_STATIC_DRAW);
    // Recorded in g.vao, which must be bound by now; drawBatches then binds the vertex array
    // alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    setMeshAttributes();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Unbound so that a later index buffer binding does not end up in this mesh's vertex array.
    glBindVertexArray(0);
    return g;
}

// Frees the buffers of a mesh that is going away. A mesh that was not drawn has no entry, and the
// call does nothing. The pointer serves as a key and is not dereferenced.
void Gles3::meshReleased(const Mesh* mesh) {
    auto it = meshes_.find(mesh);
    if (it == meshes_.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
}

// Brings the GL textures in line with the texture slots by comparing versions, so an unchanged
// slot costs one comparison. Runs at the start of drawScene and again in finishFrame.
void Gles3::syncTextures() {
    // Goes first because minFilter, used for new textures below, reads the level set here.
    applyQualityFilters();
    std::size_t n = textureSlots();
    if (textures_.size() < n) textures_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        TextureEntry& e = textureSlot(TextureId(i + 1));
        GpuTexture& g = textures_[i];
        if (g.version == e.version) continue;
        g.version = e.version;
        if (!e.live) {
            if (g.id) glDeleteTextures(1, &g.id);
            // Keeps the version, so the dead slot is skipped until it changes again; with id 0,
            // tex() answers white for it.
            g = {0, e.version, 0, 0, 0};
            continue;
        }
        // Indexed by channel count; 1, 3 and 4 have formats.
        static const GLenum fmt[5] = {0, GL_RED, 0, GL_RGB, GL_RGBA};
        static const GLenum ifmt[5] = {0, GL_R8, 0, GL_RGB8, GL_RGBA8};
        // New storage is needed when there is no texture yet or its size or channels differ.
        // Otherwise the pixels are overwritten in place, and wrap and filter settings remain as
        // they are.
        bool fresh = !g.id || g.w != e.w || g.h != e.h || g.channels != e.channels;
        if (!g.id) glGenTextures(1, &g.id);
        glBindTexture(GL_TEXTURE_2D, g.id);
        if (fresh) {
            glTexImage2D(GL_TEXTURE_2D, 0, GLint(ifmt[e.channels]), e.w, e.h, 0, fmt[e.channels],
                         GL_UNSIGNED_BYTE, e.pixels.data());
            g.w = e.w, g.h = e.h, g.channels = e.channels;
            GLint wrap = e.params.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                            e.params.smooth ? GL_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter(e.params));
            if (e.channels == 1) {
                // Coverage images sample as white with that alpha (glyphs, masks).
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
            }
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, e.w, e.h, fmt[e.channels], GL_UNSIGNED_BYTE,
                            e.pixels.data());
        }
        // The chain has to follow every change of the base level, or distant surfaces would go on
        // showing the old picture.
        if (e.params.mipmaps)
            uploadMips(e.pixels, e.w, e.h, e.channels, fmt[e.channels], ifmt[e.channels], fresh);
    }
}

// The mip chain is averaged here rather than with glGenerateMipmap: on a software rasteriser
// that call draws each level with a blit shader the driver compiles first, the dearest single
// step of the first frame.
void Gles3::uploadMips(const std::vector<std::uint8_t>& base, int w, int h, int ch, GLenum fmt,
                       GLenum ifmt, bool fresh) {
    // Each level is averaged from the one before, down to 1x1; a 5x3 image gives 2x1, then 1x1. GL
    // needs the complete chain for the mipmapped filters that minFilter chooses.
    std::vector<std::uint8_t> src = base, dst;
    for (int level = 1; w > 1 || h > 1; ++level) {
        // Sizes halve rounding down but stay at least 1, as GL requires, so a long thin image goes
        // on shrinking in one direction.
        int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        dst.assign(std::size_t(nw) * nh * ch, 0);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                // The clamp matters once a side is down to 1: both samples then take the same
                // texel. With an odd width of 5 the two new texels read columns 0-1 and 2-3, and
                // column 4 drops out.
                int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                for (int c = 0; c < ch; ++c) {
                    auto at = [&](int px, int py) {
                        return int(src[(std::size_t(py) * w + px) * ch + c]);
                    };
                    // Adding 2 rounds to the nearest: 10, 11, 11 and 11 sum to 43, and 45 / 4
                    // gives 11 where plain division would give 10.
                    int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                    dst[(std::size_t(y) * nw + x) * ch + c] = std::uint8_t((sum + 2) / 4);
                }
            }
        if (fresh)
            glTexImage2D(GL_TEXTURE_2D, level, GLint(ifmt), nw, nh, 0, fmt, GL_UNSIGNED_BYTE,
                         dst.data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, nw, nh, fmt, GL_UNSIGNED_BYTE, dst.data());
        // The new level becomes the source of the next; swapping reuses both allocations.
        src.swap(dst);
        w = nw, h = nh;
    }
}

// Trilinear filtering costs a software rasteriser dearly: quality 2 has it, quality 1 takes one
// mip level at a time (nearly as free of shimmer), quality 0 filters bilinearly only.
GLint Gles3::minFilter(const TextureParams& p) const {
    // Without mipmaps, or at level 0, minification uses the same filter as magnification. The
    // mipmapped choices filter linearly within a level whatever p.smooth says.
    GLint mag = p.smooth ? GL_LINEAR : GL_NEAREST;
    if (!p.mipmaps || filterLevel_ <= 0) return mag;
    return filterLevel_ >= 2 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

// Changes the filter of the textures that already exist when the quality level moves. Those
// created later get theirs from syncTextures.
void Gles3::applyQualityFilters() {
    if (filterLevel_ == QualitySettings::level()) return;
    filterLevel_ = QualitySettings::level();
    for (std::size_t i = 0; i < textures_.size(); ++i) {
        if (!textures_[i].id) continue;
        glBindTexture(GL_TEXTURE_2D, textures_[i].id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        minFilter(textureSlot(TextureId(i + 1)).params));
    }
}

// Missing, deleted and unknown ids all come out as white_, so the result can be bound without a
// check. Ids start at 1, hence the index id - 1.
GLuint Gles3::tex(TextureId id) const {
    if (id == 0 || id > textures_.size() || !textures_[id - 1].id) return white_;
    return textures_[id - 1].id;
}

// Deletes both framebuffers and their renderbuffers and zeroes the fields; ensureTarget takes fbo_
// being 0 as the sign to build again. With no target it does nothing.
void Gles3::releaseTarget() {
    if (!fbo_) return;
    GLuint fbs[2] = {fbo_, resolveFbo_}, rbs[3] = {fboColor_, fboDepth_, resolveColor_};
    glDeleteFramebuffers(2, fbs);
    glDeleteRenderbuffers(3, rbs);
    fbo_ = fboColor_ = fboDepth_ = resolveFbo_ = resolveColor_ = 0;
    fboW_ = fboH_ = fboSamples_ = 0;
}

// Binds what the scene is drawn into: the multisampled target, built or rebuilt to the given size,
// or the window when anti-aliasing is off or the target cannot be had.
void Gles3::ensureTarget(int w, int h) {
    int want = QualitySettings::msaaSamples();
    if (want > 0) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Asking for more samples than the driver offers would fail, so the setting is capped: 8
        // wanted with a limit of 4 gives 4.
        want = std::min(want, int(maxSamples));
    }
    // Cleared before the early returns, so each way of falling back to the window also turns off
    // the resolve in finishFrame.
    drewToFbo_ = false;
    if (want <= 1) {
        releaseTarget();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    // Kept from frame to frame while window size and sample count stay the same.
    if (!fbo_ || fboW_ != w || fboH_ != h || fboSamples_ != want) {
        releaseTarget();
        glGenFramebuffers(1, &fbo_);
        glGenFramebuffers(1, &resolveFbo_);
        glGenRenderbuffers(1, &fboColor_);
        glGenRenderbuffers(1, &fboDepth_);
        glGenRenderbuffers(1, &resolveColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, fboColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, fboDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_DEPTH24_STENCIL8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolveColor_);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fboColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  fboDepth_);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Everything is released, so fbo_ is 0 and the next frame tries again. The static flag
        // keeps the warning from being repeated each time.
        if (!ok) {
            static bool told = false;
            if (!told)
                log::warn("render: multisampled target incomplete; drawing without anti-aliasing");
            told = true;
            releaseTarget();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
        // Recorded once the target is known to be complete; finishFrame takes its blit size from
        // here.
        fboW_ = w, fboH_ = h, fboSamples_ = want;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    drewToFbo_ = true;
}

// Puts p in use and sends the camera and fog values that the scene, blob and particle programs
// share. It must run again for each view, since the values stay in the program.
void Gles3::sceneUniforms(Program& p, const FramePlan& plan, const View& v) {
    glUseProgram(p.id);
    Mat4 vp = v.proj * v.view;
    glUniformMatrix4fv(p.u("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniformMatrix4fv(p.u("uView"), 1, GL_FALSE, glm::value_ptr(v.view));
    // Passed as the fourth component of uFog: 0 without fog, 1 for linear, 2 for any other mode.
    float mode = !plan.fog ? 0.0f : plan.fogMode == FogMode::Linear ? 1.0f : 2.0f;
    glUniform4f(p.u("uFog"), plan.fogStart, plan.fogEnd, plan.fogDensity, mode);
    glUniform3f(p.u("uFogColor"), plan.fogColor.r, plan.fogColor.g, plan.fogColor.b);
}

// Picks the program for a draw and puts it in use, so uniforms can be set on the result straight
// away. The identity dim takes p itself. Any other links the DIM variant at first need and keeps
// it. If that link fails, p is used from then on.
Program& Gles3::variant(Program& p, const Vec4& dim) {
    Program* chosen = &p;
    if (dim != Vec4(0, 0, 0, 1) && !p.dimFailed) {
        if (!p.dimmed) {
            auto d = std::make_unique<Program>();
            // Added to p's own defines, so the variant keeps its features: a textured scene
            // program gets TEXTURED and DIM.
            std::string defines = p.defines + "#define DIM\n";
            if (link(*d, p.kind, defines.c_str())) {
                p.dimmed = std::move(d);
            } else {
                p.dimFailed = true;  // logged by link; the frame is then drawn undimmed
            }
        }
        if (p.dimmed) chosen = p.dimmed.get();
    }
    // Needed after linking too, since buildProgram leaves its new program in use even when it is
    // not the one chosen.
    glUseProgram(chosen->id);
    // A new variant remembers (0, 0, 0, 1), which differs from any dim that leads here, so its
    // first use sends the uniform.
    if (chosen != &p && chosen->dim != dim) {
        chosen->dim = dim;
        glUniform4f(chosen->u("uDim"), dim.x, dim.y, dim.z, dim.w);
    }
    return *chosen;
}

// The projection of `proj` (a left-handed perspective with w = view depth) cut down to the view
// depths a..b, and the window depths it keeps them at: drawn with those as its depth range, it
// gives each point the depth the whole projection would, and clips what lies outside a..b.
struct DepthSlice {
    Mat4 viewProj{1.0f};
    float from = 0, to = 1;
    bool empty = true;
};
DepthSlice depthSlice(const Mat4& proj, const Mat4& view, float a, float b) {
    DepthSlice d;
    const float p22 = proj[2][2], p32 = proj[3][2];
    const float n = -p32 / (p22 + 1), f = p32 / (1 - p22);
    a = std::max(a, n), b = std::min(b, f);
    if (!(a < b)) return d;
    Mat4 p = proj;
    p[2][2] = (a + b) / (b - a);
    p[3][2] = -2 * a * b / (b - a);
    auto window = [&](float z) { return std::clamp((p22 + p32 / z + 1) * 0.5f, 0.0f, 1.0f); };
    d.viewProj = p * view;
    d.from = a <= n ? 0.0f : window(a);
    d.to = b >= f ? 1.0f : window(b);
    d.empty = false;
    return d;
}

void Gles3::drawBatches(const std::vector<Batch>& batches, const FramePlan& plan, const View& v,
                        FrameStats& st) {
    if (batches.empty()) return;
    // Textured or not, fogged per pixel, unfogged, or (untextured) fogged per vertex; each set
    // up the first time a batch needs it.
    enum { kFlat, kTex, kFlatUnfogged, kTexUnfogged, kFlatVertexFog, kKinds };
    Program* bases[kKinds] = {&sceneFlat_, &sceneTex_, &sceneFlatUnfogged_, &sceneTexUnfogged_,
                              &sceneFlatVertexFog_};
    Program* ready[kKinds] = {};
    // A batch reaching more than one of the fog's bands is drawn once per band, clipped to it;
    // the bands overlap a little, so no pixel falls between two cuts of one triangle.
    enum { kWhole = -1, kNearSlice, kMidSlice, kFarSlice, kRestSlice, kSlices };
    DepthSlice slices[kSlices];
    bool slicesReady = false;
    int range = kWhole;  // the depth range in use
    glActiveTexture(GL_TEXTURE0);
    Program* current = nullptr;
    GLuint lastTex = ~0u;
    auto prepare = [&](int which) {
        Program* p = ready[which];
        if (!p) {
            p = ready[which] = &variant(*bases[which], plan.dim);
            sceneUniforms(*p, plan, v);
            glUniform3f(p->u("uSunDir"), plan.sunDir.x, plan.sunDir.y, plan.sunDir.z);
            glUniform3f(p->u("uSunColor"), plan.sunColor.r, plan.sunColor.g, plan.sunColor.b);
            glUniform3f(p->u("uAmbient"), plan.ambient.r, plan.ambient.g, plan.ambient.b);
            p->lastLit = -1;
            p->slice = kWhole;
            p->keep = Vec2(-1, -1);
            current = p;
        }
        if (p != current) {
            glUseProgram(p->id);
            current = p;
        }
        return p;
    };
    for (const Batch& b : batches) {
        const Material& m = *b.material;
        GpuMesh& g = meshFor(*b.mesh);
        if (b.submesh >= int(g.subs.size())) continue;
        bool textured = m.mainTexture && tex(m.mainTexture->id()) != white_;
        int lit = m.shader->lit ? 1 : 0;
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        setInstanceAttributes(std::size_t(b.first) * sizeof(Instance));
        // Plain names, not a structured binding: the clang that lints the tree cannot capture
        // one in the lambda below.
        const auto offset = g.subs[b.submesh].first;
        const auto count = g.subs[b.submesh].second;
        auto draw = [&](int which, int slice, Vec2 keep) {
            Program* p = prepare(which);
            if (p->lastLit != lit) {
                glUniform1f(p->u("uLit"), float(lit));
                p->lastLit = lit;
            }
            if (textured) {
                GLuint t = tex(m.mainTexture->id());
                if (t != lastTex) {
                    glBindTexture(GL_TEXTURE_2D, t);
                    lastTex = t;
                }
                glUniform4f(p->u("uTexST"), m.mainTextureScale.x, m.mainTextureScale.y,
                            m.mainTextureOffset.x, m.mainTextureOffset.y);
            }
            if (which == kFlatVertexFog && p->keep != keep) {
                glUniform2f(p->u("uKeep"), keep.x, keep.y);
                p->keep = keep;
            }
            if (slice != kWhole && slices[slice].empty) return;
            if (p->slice != slice) {
                Mat4 vp = slice == kWhole ? v.proj * v.view : slices[slice].viewProj;
                glUniformMatrix4fv(p->u("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
                p->slice = slice;
            }
            if (range != slice) {
                if (slice == kWhole)
                    glDepthRangef(0, 1);
                else
                    glDepthRangef(slices[slice].from, slices[slice].to);
                range = slice;
            }
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, (void*)offset, b.count);
            ++st.drawCalls;
        };
        const Vec2 inBand(0, 1), fogOnly(0, 0), open(-1e4f, 1e4f);
        const std::uint8_t bands = b.bands;
        if (bands == 0) {
            draw(textured ? kTex : kFlat, kWhole, inBand);
        } else if (bands == kBandNear) {
            draw(textured ? kTexUnfogged : kFlatUnfogged, kWhole, inBand);
        } else if (bands == kBandMid || bands == kBandFar || (textured && !(bands & kBandNear))) {
            draw(textured ? kTex : kFlatVertexFog, kWhole, bands == kBandFar ? fogOnly : inBand);
        } else {
            if (!slicesReady) {
                const float s0 = plan.fogStart, s1 = plan.fogEnd;
                auto pad = [](float d) { return 0.01f + 0.002f * std::abs(d); };
                const float far = std::numeric_limits<float>::max();
                slices[kNearSlice] = depthSlice(v.proj, v.view, 0, s0 + pad(s0));
                slices[kMidSlice] = depthSlice(v.proj, v.view, s0 - pad(s0), s1 + pad(s1));
                slices[kFarSlice] = depthSlice(v.proj, v.view, s1 - pad(s1), far);
                slices[kRestSlice] = depthSlice(v.proj, v.view, s0 - pad(s0), far);
                slicesReady = true;
            }
            if (textured) {
                // The texture's mix stays per pixel, which is exact wherever it lies.
                draw(kTexUnfogged, kNearSlice, inBand);
                draw(kTex, kRestSlice, inBand);
            } else {
                if (bands & kBandNear) draw(kFlatUnfogged, kNearSlice, inBand);
                if (bands & kBandMid) draw(kFlatVertexFog, kMidSlice, open);
                if (bands & kBandFar) draw(kFlatVertexFog, kFarSlice, fogOnly);
            }
        }
    }
    if (range != kWhole) glDepthRangef(0, 1);
    glBindVertexArray(0);
}

// Draws the dome, then the sun over it. drawScene calls it with the depth test off, right after
// clearing.
void Gles3::drawSky(const FramePlan& plan, const View& v, FrameStats& st) {
    const Material* m = plan.sky;
    if (!m) return;
    Program& p = variant(sky_, plan.dim);
    Mat4 rotView = v.view;
    // Dropping the translation keeps the dome centred on the eye, so moving the camera does not
    // bring the sky nearer.
    rotView[3] = Vec4(0, 0, 0, 1);
    Mat4 vp = v.proj * rotView;
    glUniformMatrix4fv(p.u("uViewProjRot"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3f(p.u("uSunDir"), plan.sunDir.x, plan.sunDir.y, plan.sunDir.z);
    glUniform3f(p.u("uSunColor"), plan.sunColor.r, plan.sunColor.g, plan.sunColor.b);
    // The horizon takes the fog colour so distant geometry melts into the sky.
    Color hz = plan.fog ? plan.fogColor : Color{0.86f, 0.8f, 0.7f, 1};
    glUniform3f(p.u("uHorizon"), hz.r, hz.g, hz.b);
    Color tint = m->getColor("_SkyTint"), ground = m->getColor("_GroundColor");
    glUniform3f(p.u("uTint"), tint.r, tint.g, tint.b);
    glUniform3f(p.u("uGround"), ground.r, ground.g, ground.b);
    glUniform3f(p.u("uParams"), m->getFloat("_AtmosphereThickness"), m->getFloat("_SunSize"),
                m->getFloat("_Exposure"));
    // No depth is written, so the dome, a unit sphere close round the eye, does not hide the
    // scene. The mask is restored below because the opaque batches need to write depth.
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, domeVerts_);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++st.drawCalls;
    drawSun(plan, v, st);
}

// Draws the sun as two additive billboards with the particle program and its vertex array. Called
// from drawSky, which has checked that plan.sky is set.
void Gles3::drawSun(const FramePlan& plan, const View& v, FrameStats& st) {
    // sunDir is the way the light travels, so a positive y means it comes from below; past 0.05
    // the sun stands about 3 degrees under the horizon. A sun that is practically black is left
    // out too.
    if (plan.sunColor.r + plan.sunColor.g + plan.sunColor.b <= 0.01f || plan.sunDir.y > 0.05f)
        return;
    // Half the far distance keeps the billboards inside the clip range. The size grows with the
    // distance, so the sun looks equally large for any far plane: with 1000 and a sun size of
    // 0.04, dist is 500 and size 20.
    float dist = v.camera->farClipPlane * 0.5f;
    float size = dist * std::max(plan.sky->getFloat("_SunSize"), 0.005f);
    Vec3 at = v.eye - plan.sunDir * dist;
    float thick = clamp01(plan.sky->getFloat("_AtmosphereThickness"));
    Color c = plan.sunColor;
    // A wide faint glow, then the bright disc.
    Vec4 data[4] = {Vec4(at, size * 7), Vec4(c.r, c.g * 0.95f, c.b * 0.85f, 0.22f + 0.2f * thick),
                    Vec4(at, size * 1.6f), Vec4(1, 0.98f, 0.92f, 1)};
    glBindBuffer(GL_ARRAY_BUFFER, sunVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof data, data, GL_STREAM_DRAW);
    Program& p = variant(particle_, plan.dim);
    sceneUniforms(p, plan, v);
    // Overrides what sceneUniforms has just sent, so it must follow it. drawParticles shares this
    // program and calls sceneUniforms itself, which brings the fog back.
    glUniform4f(p.u("uFog"), 0, 1, 0, 0);  // the sun shows through the haze
    glUniform1f(p.u("uAdditive"), 1);
    glBindVertexArray(particleVao_);
    // Points the particle array at sunVbo_, still bound from above. drawParticles sets both
    // pointers again before its own draws.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec4), nullptr);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec4), (void*)sizeof(Vec4));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 2);
    // Back to ordinary blending, with blending off and depth writes on, as the opaque pass
    // expects.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    ++st.drawCalls;
}

// Draws all blob shadows in one instanced call. Their data was uploaded once by drawScene and
// serves every view; blending and polygon offset are set there as well.
void Gles3::drawBlobs(const FramePlan& plan, const View& v, FrameStats& st) {
    if (plan.blobs.empty()) return;
    Program& p = variant(blob_, plan.dim);
    sceneUniforms(p, plan, v);
    if (QualitySettings::softShadows())
        glUniform2f(p.u("uEdge"), 0.15f, 0.5f);
    else
        glUniform2f(p.u("uEdge"), 0.8f, 0.42f);
    glBindVertexArray(blobVao_);
    // Starts at vertex 4, past the particle quad, and takes the octagon's eight corners.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 4, 8, GLsizei(plan.blobs.size()));
    glBindVertexArray(0);
    ++st.drawCalls;
}

// Draws the particles in two runs, first the alphaParticles blended ones and then the additive
// rest, so the plan's arrays must be split in that order. Blending must already be on, and
// drawScene has filled the buffer.
void Gles3::drawParticles(const FramePlan& plan, const View& v, FrameStats& st) {
    int total = int(plan.particlePos.size());
    if (!total) return;
    Program& p = variant(particle_, plan.dim);
    sceneUniforms(p, plan, v);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    int alphaN = plan.alphaParticles;
    // Positions of all particles first, then their colours.
    std::size_t colorBase = std::size_t(total) * sizeof(Vec4);
    auto run = [&](int first, int count, bool additive) {
        if (count <= 0) return;
        // A stride of 0 means tightly packed. The start is moved by pointer, as in drawBatches: a
        // run beginning at particle 60 reads its positions from byte 960.
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0,
                              (void*)(std::size_t(first) * sizeof(Vec4)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 0,
                              (void*)(colorBase + std::size_t(first) * sizeof(Color)));
        glUniform1f(p.u("uAdditive"), additive ? 1.0f : 0.0f);
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        ++st.drawCalls;
    };
    run(0, alphaN, false);
    run(alphaN, total - alphaN, true);
    // The additive run changed the blend function, and later blended draws expect the ordinary
    // one.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
}

void Gles3::drawTriangles(const std::vector<QuadVertex>& verts, const Mat4& mvp, GLuint texture,
                          const Vec4& dim, FrameStats& st) {
    if (verts.empty()) return;
    upload(quadVbo_, verts.data(), verts.size() * sizeof(QuadVertex), quadCap_);
    Program& p = variant(strip_, dim);
    glUniformMatrix4fv(p.u("uMVP"), 1, GL_FALSE, glm::value_ptr(mvp));
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(quadVao_);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
    glBindVertexArray(0);
    ++st.drawCalls;
}

// Turns the queue into one vertex and one index list, uploads them, then draws runs of like quads.
// Used for world quads and for the overlay, which differ in their matrix and depth test. Expects
// ordinary blending to be on and leaves it on.
void Gles3::drawQuads(const std::vector<Quad>& quads, const Mat4& mvp, FrameStats& st) {
    if (quads.empty()) return;
    quadVerts_.clear();
    quadIndices_.clear();
    quadFirstIndex_.clear();
    const Vec4 undimmed{0, 0, 0, 1};
    for (const Quad& q : quads) {
        const Rect& r = q.uv;
        Color col = q.color;
        // The colour is clamped first, so the dim is applied to a value the screen could show;
        // alpha is left alone.
        if (q.texture == 0 && q.dim != undimmed) {
            // Plain colour takes its dim here, so its shader stays the rasteriser's fast one.
            Vec3 c = dimmed(glm::clamp(Vec3(col.r, col.g, col.b), 0.0f, 1.0f), q.dim);
            col = {c.r, c.g, c.b, col.a};
        }
        auto add = [&](Vec3 p, Vec2 uv) {
            quadVerts_.push_back({{p.x, p.y, p.z}, {uv.x, uv.y}, {col.r, col.g, col.b, col.a}});
        };
        // Indices count from the first vertex of this quad, which depends on how many corners the
        // earlier ones had.
        auto base = GLuint(quadVerts_.size());
        quadFirstIndex_.push_back(quadIndices_.size());
        if (q.shapeCorners >= 3) {
            // A fan over the outline; its points placed across the quad as they lie in the
            // sprite, so the texture maps exactly as on the whole quad.
            for (int k = 0; k < q.shapeCorners; ++k) {
                Vec2 f = q.shape[k];
                // f runs from 0 to 1 across the quad: (0.5, 0) lies midway between corners 0 and
                // 1, and (0.5, 1) midway between corners 3 and 2. This also holds for quads turned
                // in space.
                Vec3 top = q.corners[0] + (q.corners[1] - q.corners[0]) * f.x;
                Vec3 bottom = q.corners[3] + (q.corners[2] - q.corners[3]) * f.x;
                add(top + (bottom - top) * f.y, {r.x + r.w * f.x, r.y + r.h * f.y});
            }
            // n corners give n - 2 triangles: five corners make three triangles and nine indices.
            for (int k = 1; k + 1 < q.shapeCorners; ++k)
                for (GLuint v : {0u, GLuint(k), GLuint(k + 1)}) quadIndices_.push_back(base + v);
            continue;
        }
        // Goes round in the same order as q.corners, from (x, y) by way of + w; a different order
        // would twist or mirror the image.
        Vec2 uv[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
        for (int k = 0; k < 4; ++k) add(q.corners[k], uv[k]);
        for (GLuint v : {0u, 1u, 2u, 0u, 2u, 3u}) quadIndices_.push_back(base + v);
    }
    // The closing entry lets a run that ends with the last quad find its length like any other.
    quadFirstIndex_.push_back(quadIndices_.size());
    // Must be bound before the index buffer below, because that binding is stored in it.
    glBindVertexArray(quadVao_);
    upload(quadVbo_, quadVerts_.data(), quadVerts_.size() * sizeof(QuadVertex), quadCap_);
    // Indices are rebuilt each frame, as outlines vary in corners (fresh storage, as upload()).
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    std::size_t bytes = quadIndices_.size() * sizeof(GLuint);
    quadIndexCap_ = std::max(bytes, quadIndexCap_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quadIndexCap_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(bytes), quadIndices_.data());
    // Consecutive quads of one kind go in one call; order is kept. Plain colour skips the
    // texture, and an opaque plain quad skips blending too (it would give the same pixels).
    // The caller leaves blending on.
    auto kind = [&](const Quad& q) -> int {
        if (q.texture != 0) return 0;
        return q.color.a >= 1 ? 2 : 1;
    };
    // Plain quads already carry their dim in the vertex colour; counting them as undimmed keeps it
    // from being applied twice and lets quads with different dims share a call. It returns a
    // reference, so undimmed has to outlive its use.
    auto dimOf = [&](const Quad& q) -> const Vec4& { return q.texture == 0 ? undimmed : q.dim; };
    const Program* lastBase = nullptr;
    Vec4 lastDim{0, 0, 0, 1};
    bool blending = true;
    std::size_t start = 0;
    // Runs one past the end so the last run is drawn as well. For textures 5, 5, 0 the loop draws
    // quads 0-1 at i = 2 and quad 2 at i = 3.
    for (std::size_t i = 1; i <= quads.size(); ++i) {
        if (i < quads.size() && quads[i].texture == quads[start].texture &&
            kind(quads[i]) == kind(quads[start]) && dimOf(quads[i]) == dimOf(quads[start]))
            continue;
        int k = kind(quads[start]);
        const Vec4& dim = dimOf(quads[start]);
        Program& base = k == 0 ? quad_ : quadPlain_;
        // The matrix is sent with each switch, since the program may still hold that of an earlier
        // pass.
        if (&base != lastBase || dim != lastDim) {
            Program& p = variant(base, dim);
            glUniformMatrix4fv(p.u("uMVP"), 1, GL_FALSE, glm::value_ptr(mvp));
            lastBase = &base, lastDim = dim;
        }
        // Touches the blend switch only when it changes; blending starts as true because the
        // caller has enabled it.
        if ((k != 2) != blending) {
            blending = k != 2;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (k == 0) glBindTexture(GL_TEXTURE_2D, tex(quads[start].texture));
        std::size_t first = quadFirstIndex_[start], count = quadFirstIndex_[i] - first;
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                       (void*)(first * sizeof(GLuint)));
        ++st.drawCalls;
        start = i;
    }
    // An opaque last run would otherwise leave blending off for the caller.
    if (!blending) glEnable(GL_BLEND);
    glBindVertexArray(0);
}

void Gles3::drawScene(const FramePlan& plan, FrameStats& st) {
    syncTextures();
    ensureTarget(plan.width, plan.height);
    upload(instanceVbo_, plan.instances.data(), plan.instances.size() * sizeof(Instance),
           instanceCap_);
    if (!plan.particlePos.empty()) {
        std::size_t a = plan.particlePos.size() * sizeof(Vec4),
                    b = plan.particleColor.size() * sizeof(Color);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        if (a + b > particleCap_) {
            particleCap_ = std::max(a + b, particleCap_ * 2);
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCap_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(a), plan.particlePos.data());
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(a), GLsizeiptr(b), plan.particleColor.data());
    }
    if (!plan.blobs.empty())
        upload(blobVbo_, plan.blobs.data(), plan.blobs.size() * sizeof(Blob), blobCap_);

    std::vector<QuadVertex>& skid = quadVerts_;
    skid.clear();
    for (std::size_t i = 0; i < plan.skidVerts.size(); ++i) {
        const Vec3& p = plan.skidVerts[i];
        const Color& c = plan.skidColors[i];
        skid.push_back({{p.x, p.y, p.z}, {0, 0}, {c.r, c.g, c.b, c.a}});
    }

    glEnable(GL_SCISSOR_TEST);
    if (plan.views.empty()) {
        glViewport(0, 0, plan.width, plan.height);
        glScissor(0, 0, plan.width, plan.height);
        glClearColor(plan.dim.x, plan.dim.y, plan.dim.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const View& v : plan.views) {
        glViewport(v.vx, v.vy, v.vw, v.vh);
        glScissor(v.vx, v.vy, v.vw, v.vh);
        glDepthMask(GL_TRUE);
        const Camera& cam = *v.camera;
        bool sky = cam.clearFlags == CameraClear::Skybox && plan.sky;
        if (cam.clearFlags == CameraClear::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        } else if (sky) {
            Color g = plan.sky->getColor("_GroundColor");
            float e = plan.sky->getFloat("_Exposure");
            Vec3 c = dimmed(Vec3(g.r * e, g.g * e, g.b * e), plan.dim);
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // The sky goes first, without the depth test: it is the background, and a pixel
            // costs less painted than tested (a software rasteriser tests every one).
            glDisable(GL_DEPTH_TEST);
            drawSky(plan, v, st);
            // Hand the sky to the rasteriser now: on a software renderer its threads then paint
            // the background while this one is still submitting the scene, instead of both
            // waiting for the whole frame. Measured on two cores: the 99th percentile frame of
            // the BikeLab load drops from about 17 ms to about 12.5 ms, the median a little.
            glFlush();
        } else {
            Color bg =
                cam.clearFlags == CameraClear::SolidColor ? cam.backgroundColor : plan.fogColor;
            Vec3 c = dimmed(Vec3(bg.r, bg.g, bg.b), plan.dim);
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        if (!v.background.empty()) {
            // Backdrops cover what the clear left, like the sky: painted, not tested, and handed
            // to the rasteriser before the scene in front of them is submitted.
            glDisable(GL_DEPTH_TEST);
            drawBatches(v.background, plan, v, st);
            glFlush();
        }
        glEnable(GL_DEPTH_TEST);
        drawBatches(v.opaque, plan, v, st);

        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -2);
        if (!skid.empty()) {
            glActiveTexture(GL_TEXTURE0);
            drawTriangles(skid, v.proj * v.view, white_, plan.dim, st);
        }
        drawBlobs(plan, v, st);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_BLEND);

        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glEnable(GL_CULL_FACE);
        drawBatches(v.transparent, plan, v, st);
        glDisable(GL_CULL_FACE);
        drawParticles(plan, v, st);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_SCISSOR_TEST);
}

void Gles3::finishFrame(const FramePlan& plan, FrameStats& st) {
    syncTextures();  // the overlay's atlases may have changed after the scene was drawn
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, plan.width, plan.height);
    if (plan.hasMainCamera && !worldQueue().empty()) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        drawQuads(worldQueue(), plan.mainViewProj, st);
        glDepthMask(GL_TRUE);
    }
    if (drewToFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, fboW_, fboH_, 0, 0, fboW_, fboH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, fboW_, fboH_, 0, 0, fboW_, fboH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glDisable(GL_DEPTH_TEST);
    if (!overlayQueue().empty()) {
        Mat4 ortho{1.0f};
        ortho[0][0] = 2.0f / float(plan.width);
        ortho[1][1] = 2.0f / float(plan.height);
        ortho[3][0] = -1, ortho[3][1] = -1;
        joinPlainRects(overlayQueue());
        cutHiddenPanels(overlayQueue());
        joinPlainRects(overlayQueue());
        drawQuads(overlayQueue(), ortho, st);
    }
    glDisable(GL_BLEND);
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        static bool told = false;
        if (!told) log::warn("render: GL error " + std::to_string(err) + " in a frame");
        told = true;
    }
}

// Reads the window as RGBA, top row first. False for an empty size or when GL reports an error; in
// the latter case rgba has already been resized and its content means nothing.
bool Gles3::readPixels(int w, int h, std::vector<std::uint8_t>& rgba) {
    if (w <= 0 || h <= 0) return false;
    rgba.resize(std::size_t(w) * h * 4);
    // Emptied first so that the check after the read tells of the read alone.
    while (glGetError() != GL_NO_ERROR) {
        // Errors left from the frame belong to it, not to the read.
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL's rows start at the bottom; images start at the top.
    std::vector<std::uint8_t> row(std::size_t(w) * 4);
    // Swaps rows from the outside in: with 5 rows, 0 and 4, then 1 and 3, while the middle one
    // stays.
    for (int y = 0; y < h / 2; ++y) {
        auto* a = &rgba[std::size_t(y) * w * 4];
        auto* b = &rgba[std::size_t(h - 1 - y) * w * 4];
        std::copy(a, a + w * 4, row.begin());
        std::copy(b, b + w * 4, a);
        std::copy(row.begin(), row.end(), b);
    }
    return true;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Mesa unloads its driver when the display closes, before LeakSanitizer looks at what is left:
// a leak of an unloaded library has no name to match in the suppression list. Builds under
// AddressSanitizer keep the GL driver libraries loaded to the end.
void keepGlDriversLoaded() {
    // Walks the libraries loaded at this moment, so the driver has to be in already. RTLD_NOLOAD
    // takes hold of a loaded library without loading anything, and RTLD_NODELETE keeps it from
    // being unloaded. Returning 0 goes on to the next library.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* path = info->dlpi_name;
            if (path && (std::strstr(path, "/dri/") || std::strstr(path, "gallium")))
                dlopen(path, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void keepGlDriversLoaded() {}
#endif

// Needs a current GL context. Returns null when init fails, with everything made so far released;
// otherwise the caller owns the result and hands it to destroyGles3.
Gpu* createGles3() {
    keepGlDriversLoaded();
    auto* g = new Gles3();
    if (!g->init()) {
        delete g;
        return nullptr;
    }
    return g;
}

// The destructor deletes GL objects, so call this before the context goes away. Null is accepted.
void destroyGles3(Gpu* g) {
    delete g;
}

}  // namespace ls::render::detail
