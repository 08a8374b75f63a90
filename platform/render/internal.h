// Shared between the render system's CPU side (culling, batching, queues) and its GPU backend.
// Not for game code.
#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/particles.h"
#include "platform/render.h"

namespace ls::render::detail {

// --- texture table (CPU copies; the backend uploads dirty entries)
struct TextureEntry {
    int w = 0, h = 0, channels = 0;
    TextureParams params;
    std::vector<std::uint8_t> pixels;
    bool live = false;
    std::uint64_t version = 0;  // bumped on every change
};
TextureEntry* texture(TextureId id);      // null unless live
TextureEntry& textureSlot(TextureId id);  // any id in 1..textureSlots(), live or freed
std::size_t textureSlots();

// --- registries of enabled components on active objects
std::vector<MeshRenderer*>& renderers();
std::vector<Camera*>& cameras();
std::vector<Light*>& lights();
std::vector<ParticleSystem*>& particleSystems();
std::vector<SkidMarks*>& skidMarks();
template <class T>
void enlist(std::vector<T*>& list, T* item) {
    if (item->registryIndex != SIZE_MAX) return;
    item->registryIndex = list.size();
    list.push_back(item);
}
template <class T>
void delist(std::vector<T*>& list, T* item) {
    std::size_t i = item->registryIndex;
    if (i == SIZE_MAX || i >= list.size() || list[i] != item) return;
    list[i] = list.back();
    list[i]->registryIndex = i;
    list.pop_back();
    item->registryIndex = SIZE_MAX;
}

// --- a frame's plan, built on the CPU and drawn by the backend
struct Instance {
    Mat4 model;
    Color color;
};
// The linear fog's depth bands: nearer than its start (the colour as it is), between start and
// end (a mix that is linear in view depth, so it can be worked out per vertex), beyond the end
// (the fog colour). A batch that reaches more than one is drawn once per band, each draw clipped
// to its band by the depth range of its projection (see Gles3::drawBatches).
constexpr std::uint8_t kBandNear = 1, kBandMid = 2, kBandFar = 4;
struct Batch {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;  // shader, texture and its offset / scale
    int first = 0, count = 0;            // into FramePlan::instances
    float extent = 0;                    // largest bounding radius among its instances
    float nearest = 0;                   // nearest bounding-sphere surface among them
    // Which of the linear fog's depth bands its instances reach (kBandNear...; 0: the fog is
    // worked out per pixel wherever it lies, as for exponential fog). Only near: drawn unfogged.
    std::uint8_t bands = 0;
    bool unfogged() const { return bands == kBandNear; }
};
struct Blob {
    Vec4 posRadius;  // ground point and radius
    float alpha;
};
struct View {
    const Camera* camera = nullptr;
    Mat4 view{1.0f}, proj{1.0f};
    Vec3 eye{0, 0, 0};
    int vx = 0, vy = 0, vw = 0, vh = 0;                  // pixels
    std::vector<Batch> background, opaque, transparent;  // background: Material::background
};
// A coarse depth buffer of the solid boxes (Mesh::solid) one view sees, in cells over the
// view's rectangle, so that the view can leave out whatever lies wholly behind them
// (occlusion.cpp). Conservative: a box is reported hidden only if every cell its outline
// touches is wholly covered by one solid box nearer than its nearest point.
class OcclusionBuffer {
public:
    void begin(const Mat4& view, const Mat4& proj, int columns, int rows);
    void addBox(const Mat4& model, const Bounds& box);  // model: world from the box's frame
    bool hides(const Mat4& model, const Bounds& box) const;
    bool empty() const { return !any_; }

private:
    float ndcX(int i) const;
    float ndcY(int j) const;
    // Widens an outline on the view (-1..1 each way) to take in a view-space point before the eye.
    void grow(Vec3 c, float& x0, float& x1, float& y0, float& y1) const;
    // The box's outline on the view (-1..1 each way) and its nearest view depth; false when a
    // corner lies at or behind the eye.
    bool screenRect(const Mat4& model, const Bounds& box, float& x0, float& x1, float& y0,
                    float& y1, float& nearest) const;
    // The outline of the box's part before the eye (m: view from the box's frame); false
    // when none of it is.
    bool clippedRect(const Mat4& m, const Bounds& box, float& x0, float& x1, float& y0,
                     float& y1) const;
    Mat4 view_{1.0f};
    float px_ = 1, py_ = 1, ox_ = 0, oy_ = 0;
    int cols_ = 1, rows_ = 1;
    std::vector<float> cells_;  // deepest point of the box covering each cell, or infinity
    std::vector<float> row_, below_;
    bool any_ = false;
};

struct FramePlan {
    int width = 0, height = 0;
    std::vector<Instance> instances;
    std::vector<View> views;
    std::vector<Blob> blobs;
    Vec3 sunDir{0, -1, 0};  // direction light travels
    Color sunColor{0, 0, 0, 1};
    Color ambient;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor;
    float fogStart = 0, fogEnd = 1, fogDensity = 0;
    const Material* sky = nullptr;
    // Particles: (position, size) and colour per particle, additive ones after alpha ones.
    std::vector<Vec4> particlePos;
    std::vector<Color> particleColor;
    int alphaParticles = 0;
    std::vector<Vec3> skidVerts;
    std::vector<Color> skidColors;
    Mat4 mainViewProj{1.0f};
    bool hasMainCamera = false;
    // Screen-wide plain overlays (the dim behind a panel) folded into the scene's shading:
    // each pixel's colour becomes colour * w + rgb, which is what blending them over the
    // frame would give, without a pass over every pixel. Identity (0, 0, 0, 1) otherwise.
    // One difference: where added light (fire, the sun's glow) saturates a pixel, the frame
    // clamps before a blended dim but after a folded one, so such glows show brighter
    // through the dim (by up to about 50 steps of 255 behind the game-over dim).
    Vec4 dim{0, 0, 0, 1};
    bool sceneDrawn = true;  // false until RenderSystem::drawLists draws this frame's plan
};

// --- queued quads (flushed at present)
struct Quad {
    Vec3 corners[4];  // screen pixels (z = 0) for overlays, world points for world quads
    Rect uv;
    TextureId texture;
    Color color;
    // A convex outline inside the quad (fractions across and down from the top-left corner);
    // fewer than 3 points draw the whole quad.
    Vec2 shape[8];
    int shapeCorners = 0;
    Vec4 dim{0, 0, 0, 1};  // the folded dims above this quad (see FramePlan::dim)
};
std::vector<Quad>& overlayQueue();
std::vector<Quad>& worldQueue();

// --- the GPU backend (gles3.cpp); absent in headless runs
class Gpu {
public:
    virtual ~Gpu() = default;
    virtual void drawScene(const FramePlan& plan, FrameStats& stats) = 0;
    // World quads, multisample resolve, overlays; the frame is then complete in the back buffer.
    virtual void finishFrame(const FramePlan& plan, FrameStats& stats) = 0;
    // RGBA, row 0 at the top; false when reading fails.
    virtual bool readPixels(int w, int h, std::vector<std::uint8_t>& rgba) = 0;
    virtual void meshReleased(const Mesh* mesh) = 0;
};
Gpu* gpu();
void setGpu(Gpu* g);
// The last plan (kept so finishFrame and tests can use it).
FramePlan& plan();
// Takes the screen-wide plain quads (dims) out of the overlay queue and works out, for the
// scene (p.dim, world quads) and for each remaining overlay quad, what the dims above it do
// to its colour. Run before the scene is drawn.
void foldDims(FramePlan& p);
FrameStats& mutableStats();
// Leaves out the parts of blended plain-colour overlay rectangles (a panel) that an opaque
// plain-colour rectangle queued after them (a button's face) covers: they would be painted and
// then painted over. Order and everything else are kept; the picture is the same.
void cutHiddenPanels(std::vector<Quad>& quads);
// Joins each plain-colour overlay rectangle to the one queued just before it where the two are
// of one colour and share a whole edge: the same pixels, painted once each, in fewer quads.
// Run before cutHiddenPanels too: a button's joined middle row is one cover, not three.
void joinPlainRects(std::vector<Quad>& quads);

// When this frame's planning and scene drawing began and ended, for the window's breakdown of
// slow frames (what part of World::step they spent in the renderer).
struct PhaseTimes {
    using Clock = std::chrono::steady_clock;
    Clock::time_point planStart, planEnd, drawStart, drawEnd;
};
PhaseTimes& phaseTimes();

}  // namespace ls::render::detail

namespace ls::render::detail {
// The OpenGL ES 3 backend; needs a current context. Null (logged) when it cannot start.
Gpu* createGles3();
void destroyGles3(Gpu* g);
// Whether the context's GL_RENDERER names a software rasteriser.
bool namesSoftwareRenderer(const char* renderer);
// Sets the attached context's kind (createGles3 does), then the quality level its renderer
// suggests unless one was set.
void setSoftwareRenderer(bool software);
void applySuggestedQuality();
// After World::step: draw the queued quads, resolve; the caller then swaps.
void present();
// While suspended (a minimised window) frames are planned but not drawn, and present() only
// empties the queues.
void setSuspended(bool suspended);
// Compiles the first frame's shaders into the driver's shader cache on a thread of its own,
// while the window opens (warmup.cpp). The backend hands it the window's format as soon as it
// has a context; finish stops and joins it.
struct WindowFormat {
    int red = 8, green = 8, blue = 8, alpha = 0, depth = 24, stencil = 0;
    bool operator==(const WindowFormat&) const = default;
};
// Warms up what the plan for a start in `scene` lists (see setShaderWarmUp); none, none.
void startShaderWarmUp(const std::string& scene);
void shaderWarmUpWindowFormat(const WindowFormat& format);
void finishShaderWarmUp();
}  // namespace ls::render::detail

namespace ls::render::detail {
// RGBA rows, row 0 at the top. False (and a logged line) when the file cannot be written.
bool writePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba);
}  // namespace ls::render::detail
