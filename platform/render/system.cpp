// The render system's CPU half: cull every registered renderer per camera (layer mask, layer
// cull distance, frustum), sort what is left by shader, material state and mesh, and lay the
// instances out so the backend draws each run with one instanced call. The same work runs
// headless, which keeps culling and batching testable without a context.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/app.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render/internal.h"

namespace ls {
namespace render {
namespace detail {
namespace {
Gpu* gGpu = nullptr;
bool gSuspended = false;
bool gPlanWithoutDisplay = true;
// Marks a dim taken out of the overlay queue (no texture has this id).
constexpr TextureId kFoldedAway = ~TextureId(0);
}  // namespace
void setSuspended(bool s) {
    gSuspended = s;
}
Gpu* gpu() {
    return gGpu;
}
void setGpu(Gpu* g) {
    gGpu = g;
}
FramePlan& plan() {
    static FramePlan p;
    return p;
}
FrameStats& mutableStats() {
    static FrameStats s;
    return s;
}
PhaseTimes& phaseTimes() {
    static PhaseTimes t;
    return t;
}
std::vector<Quad>& overlayQueue() {
    static std::vector<Quad> q;
    return q;
}
std::vector<Quad>& worldQueue() {
    static std::vector<Quad> q;
    return q;
}

namespace {
// A plain overlay quad over the whole screen: a dim, which can be folded into the shading.
bool dimsScreen(const Quad& q, int w, int h) {
    if (q.texture != 0 || q.shapeCorners >= 3) return false;
    const Vec3* c = q.corners;
    bool axisAligned = c[0].x == c[3].x && c[1].x == c[2].x && c[0].y == c[1].y && c[2].y == c[3].y;
    return axisAligned && std::min(c[0].x, c[1].x) <= 0 && std::max(c[0].x, c[1].x) >= float(w) &&
           std::min(c[0].y, c[3].y) <= 0 && std::max(c[0].y, c[3].y) >= float(h);
}
}  // namespace

void foldDims(FramePlan& p) {
    std::vector<Quad>& q = overlayQueue();
    Vec4 above{0, 0, 0, 1};
    bool any = false;
    for (std::size_t j = q.size(); j-- > 0;) {
        if (!dimsScreen(q[j], p.width, p.height)) {
            q[j].dim = above;
            continue;
        }
        // Blended over x it gives x * (1 - a) + colour * a (the output clamped, as the
        // framebuffer would); then the dims above it apply.
        float a = clamp01(q[j].color.a);
        Vec3 c = glm::clamp(Vec3(q[j].color.r, q[j].color.g, q[j].color.b), 0.0f, 1.0f);
        above = Vec4(c * a * above.w + Vec3(above), (1 - a) * above.w);
        q[j].texture = kFoldedAway;
        any = true;
    }
    p.dim = above;
    if (!any) return;
    q.erase(
        std::remove_if(q.begin(), q.end(), [](const Quad& x) { return x.texture == kFoldedAway; }),
        q.end());
    for (Quad& w : worldQueue()) w.dim = above;
}

namespace {
// A screen rectangle by its edges (kept as they are, so pieces cut from it meet exactly).
struct Edges {
    float x0, y0, x1, y1;
};

// The edges of an overlay quad that is an axis-aligned rectangle of plain colour filling the
// whole quad; false otherwise.
bool plainRect(const Quad& q, Edges& e) {
    if (q.texture != 0 || q.shapeCorners >= 3) return false;
    const Vec3* c = q.corners;
    if (!(c[0].x == c[3].x && c[1].x == c[2].x && c[0].y == c[1].y && c[2].y == c[3].y))
        return false;
    e = {std::min(c[0].x, c[1].x), std::min(c[0].y, c[3].y), std::max(c[0].x, c[1].x),
         std::max(c[0].y, c[3].y)};
    return e.x0 < e.x1 && e.y0 < e.y1;
}

// Two rectangles sharing a whole edge, as one (true), or false.
bool joined(const Edges& a, const Edges& b, Edges& out) {
    if (a.x0 == b.x0 && a.x1 == b.x1 && (a.y1 == b.y0 || b.y1 == a.y0)) {
        out = {a.x0, std::min(a.y0, b.y0), a.x1, std::max(a.y1, b.y1)};
        return true;
    }
    if (a.y0 == b.y0 && a.y1 == b.y1 && (a.x1 == b.x0 || b.x1 == a.x0)) {
        out = {std::min(a.x0, b.x0), a.y0, std::max(a.x1, b.x1), a.y1};
        return true;
    }
    return false;
}

// Joins rectangles that share a whole edge until none do (they must not overlap: each pixel is
// then covered by the same number of them before and after).
void joinAll(std::vector<Edges>& rects) {
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < rects.size() && !again; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                Edges u;
                if (!joined(rects[i], rects[j], u)) continue;
                rects[i] = u;
                rects.erase(rects.begin() + std::ptrdiff_t(j));
                again = true;
                break;
            }
    }
}

Quad withEdges(const Quad& q, const Edges& e) {
    Quad out = q;
    out.corners[0] = {e.x0, e.y1, 0};
    out.corners[1] = {e.x1, e.y1, 0};
    out.corners[2] = {e.x1, e.y0, 0};
    out.corners[3] = {e.x0, e.y0, 0};
    return out;
}
}  // namespace

void cutHiddenPanels(std::vector<Quad>& quads) {
    // A rectangle is cut into at most this many pieces; past that it is drawn whole. Only
    // covers of some size cut: each piece costs its own triangles, whose set-up and partly
    // covered edges cost more than a thin strip of blending saves.
    constexpr std::size_t kMostPieces = 64;
    constexpr float kLeastCover = 2000;                 // pixels
    std::vector<std::pair<std::size_t, Edges>> covers;  // the opaque plain rectangles, by index
    for (std::size_t i = 0; i < quads.size(); ++i) {
        Edges e;
        if (quads[i].color.a >= 1 && plainRect(quads[i], e) &&
            (e.x1 - e.x0) * (e.y1 - e.y0) >= kLeastCover)
            covers.push_back({i, e});
    }
    if (covers.empty()) return;
    std::vector<Quad> out;
    std::vector<Edges> pieces, next;
    out.reserve(quads.size());
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const Quad& q = quads[i];
        Edges r;
        if (q.color.a >= 1 || !plainRect(q, r)) {
            out.push_back(q);
            continue;
        }
        // Blended plain colour: whatever part of it an opaque plain rectangle drawn later
        // covers is replaced, whatever lies between; leave that part out.
        pieces.assign(1, r);
        bool tooMany = false;
        for (const auto& [j, c] : covers) {
            if (j <= i) continue;
            next.clear();
            for (const Edges& p : pieces) {
                float x0 = std::max(p.x0, c.x0), x1 = std::min(p.x1, c.x1);
                float y0 = std::max(p.y0, c.y0), y1 = std::min(p.y1, c.y1);
                if (x0 >= x1 || y0 >= y1) {
                    next.push_back(p);
                    continue;
                }
                // Below and above the cover across the piece's width, then left and right of
                // it between those.
                if (p.y0 < y0) next.push_back({p.x0, p.y0, p.x1, y0});
                if (y1 < p.y1) next.push_back({p.x0, y1, p.x1, p.y1});
                if (p.x0 < x0) next.push_back({p.x0, y0, x0, y1});
                if (x1 < p.x1) next.push_back({x1, y0, p.x1, y1});
            }
            if (next.size() > kMostPieces) {
                tooMany = true;
                break;
            }
            pieces.swap(next);
        }
        if (tooMany) {
            out.push_back(q);
            continue;
        }
        // The cuts leave strips beside and between the covers; joined where they line up.
        joinAll(pieces);
        for (const Edges& p : pieces) out.push_back(withEdges(q, p));
    }
    quads.swap(out);
}

void joinPlainRects(std::vector<Quad>& quads) {
    // Each quad costs its own set-up and the partly covered blocks along its edges, whatever
    // its size; a panel's nine pieces are five plain ones, three of them side by side.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < quads.size(); ++i) {
        Edges a, b, u;
        if (kept > 0) {
            Quad& last = quads[kept - 1];
            const Quad& q = quads[i];
            if (q.color == last.color && q.dim == last.dim && plainRect(last, a) &&
                plainRect(q, b) && joined(a, b, u)) {
                last = withEdges(last, u);
                continue;
            }
        }
        if (kept != i) quads[kept] = quads[i];
        ++kept;
    }
    quads.resize(kept);
}

void present() {
    mutableStats().overlayQuads = int(overlayQueue().size());
    mutableStats().worldQuads = int(worldQueue().size());
    if (gGpu && !gSuspended) gGpu->finishFrame(plan(), mutableStats());
    overlayQueue().clear();
    worldQueue().clear();
}
}  // namespace detail

using namespace detail;

namespace {

// Bounding radius beyond which a batch counts as a big surface, drawn after everything else.
constexpr float kBigSurface = 40;
// Bounding radius beyond which something reaching more than one band of the fog is drawn once,
// with the fog's per-pixel mix, rather than once per band.
constexpr float kMostBanded = 200;

struct Item {
    const Material* mat;
    const Mesh* mesh;
    int submesh;
    float depth;  // distance from the eye
    float radius;
    std::uint8_t bands;
    Instance inst;
};

// Opaque runs group by program, then texture state, then mesh; transparent ones go far to near.
bool sameBatch(const Item& a, const Item& b) {
    const Material& m = *a.mat;
    const Material& n = *b.mat;
    return a.mesh == b.mesh && a.submesh == b.submesh && a.bands == b.bands &&
           m.background == n.background && m.shader == n.shader && m.mainTexture == n.mainTexture &&
           m.mainTextureOffset == n.mainTextureOffset && m.mainTextureScale == n.mainTextureScale;
}

bool opaqueLess(const Item& a, const Item& b) {
    const Material& m = *a.mat;
    const Material& n = *b.mat;
    if (m.shader->renderQueue != n.shader->renderQueue)
        return m.shader->renderQueue < n.shader->renderQueue;
    if (m.shader != n.shader) return m.shader < n.shader;
    auto ta = m.mainTexture.get(), tb = n.mainTexture.get();
    if (ta != tb) return ta < tb;
    if (m.mainTextureOffset.x != n.mainTextureOffset.x)
        return m.mainTextureOffset.x < n.mainTextureOffset.x;
    if (m.mainTextureOffset.y != n.mainTextureOffset.y)
        return m.mainTextureOffset.y < n.mainTextureOffset.y;
    if (m.mainTextureScale.x != n.mainTextureScale.x)
        return m.mainTextureScale.x < n.mainTextureScale.x;
    if (m.mainTextureScale.y != n.mainTextureScale.y)
        return m.mainTextureScale.y < n.mainTextureScale.y;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.submesh != b.submesh) return a.submesh < b.submesh;
    if (a.bands != b.bands) return a.bands < b.bands;
    return a.depth < b.depth;  // near to far inside a batch
}

// Objects on interpolating bodies are drawn between the last two fixed steps.
Mat4 drawMatrix(const Transform& t, float alpha) {
    return physics::renderMatrix(t, alpha);
}

// A chase camera is placed from the body's real pose; shift it by the body's interpolation
// offset so camera and body move together.
Vec3 followOffset(const Camera& cam, float alpha) {
    GameObject* target = cam.smoothFollow.get();
    if (!target) return kZero;
    const Transform& t = target->transform();
    return Vec3(physics::renderMatrix(t, alpha)[3]) - t.position();
}

// Insertion sort: stable without the temporary buffer std::stable_sort allocates each call (the
// lists are short: cameras, batches).
template <class T, class Less>
void stableSort(std::vector<T>& v, Less less) {
    for (std::size_t i = 1; i < v.size(); ++i)
        for (std::size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& vp) {
        Mat4 m = glm::transpose(vp);
        planes[0] = m[3] + m[0];
        planes[1] = m[3] - m[0];
        planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1];
        planes[4] = m[3] + m[2];
        planes[5] = m[3] - m[2];
        for (auto& p : planes) p /= glm::length(Vec3(p));
    }
    bool sphereOutside(Vec3 c, float r) const {
        for (auto& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return true;
        return false;
    }
};

struct Scratch {
    std::vector<Item> items;
    std::vector<Mat4> world;   // per registered renderer, this frame
    std::vector<Vec4> sphere;  // world bounding sphere per renderer
    // Per renderer: hidden from some camera behind solid boxes (its blob shadow, on the ground
    // beside it, may still show).
    std::vector<std::uint8_t> occluded;
    // Renderer and distance, per view: what the view would draw but for occlusion, and the
    // solid boxes among it.
    std::vector<std::pair<std::size_t, float>> inView, occluders;
    OcclusionBuffer occlusion;
    std::vector<Camera*> cams;
};

// Occlusion cells are this many pixels square; a solid box goes into the buffer once its
// bounding radius covers this many pixels (a smaller one covers few whole cells).
constexpr int kOcclusionCell = 8;
constexpr float kOccluderPixels = 16;
Scratch& scratch() {
    static Scratch s;
    return s;
}

void planView(View& v, Camera& cam, float alpha, FrameStats& st) {
    auto& s = scratch();
    auto& regs = renderers();
    v.camera = &cam;
    Vec3 shift = followOffset(cam, alpha);
    v.view = cam.viewMatrix();
    if (shift != kZero) v.view = v.view * glm::translate(Mat4(1.0f), -shift);
    v.proj = cam.projectionMatrix();
    v.eye = cam.transform().position() + shift;
    int W = plan().width, H = plan().height;
    v.vx = int(cam.rect.x * W), v.vy = int(cam.rect.y * H);
    v.vw = std::max(1, int(cam.rect.w * W)), v.vh = std::max(1, int(cam.rect.h * H));
    Frustum fr(v.proj * v.view);
    float farCull = cam.farClipPlane * QualitySettings::drawDistanceScale();
    // Pixels of the view's height per world unit of radius at distance 1 (perspective only).
    bool perspective = v.proj[2][3] != 0.0f;
    float pixelsAt1 = std::abs(v.proj[1][1]) * 0.5f * float(v.vh);
    float farScale = QualitySettings::farMeshScale();
    // Whatever lies wholly nearer than where linear fog starts keeps its colour exactly: it is
    // drawn without the fog's per-pixel mix, which is a third of a lit pixel's cost on a
    // software rasteriser. The fog's distance is view depth; the deepest point of the mesh's
    // box is found from its centre and its axes (a long strip of ground that runs from behind
    // the eye to just short of the fog qualifies, which its bounding sphere would not).
    const FramePlan& fp = plan();
    Vec4 depthRow(v.view[0][2], v.view[1][2], v.view[2][2], v.view[3][2]);
    Vec3 depthDir(depthRow);
    // The box's nearest and deepest view depth.
    auto depthSpan = [&](const Mat4& m, const Bounds& b) {
        Vec3 c = Vec3(m * Vec4(b.center(), 1.0f)), e = b.extents();
        float mid = glm::dot(depthDir, c) + depthRow.w;
        float half = std::abs(glm::dot(depthDir, Vec3(m[0]))) * e.x +
                     std::abs(glm::dot(depthDir, Vec3(m[1]))) * e.y +
                     std::abs(glm::dot(depthDir, Vec3(m[2]))) * e.z;
        return std::pair<float, float>(mid - half, mid + half);
    };
    bool noFog = !fp.fog || (fp.fogMode == FogMode::Exponential && fp.fogDensity <= 0);
    bool linearFog = fp.fog && fp.fogMode == FogMode::Linear && fp.fogEnd > fp.fogStart;
    // Linear fog in a perspective view: opaque things are drawn per band of the fog they reach.
    // Backdrops (drawn in order, without the depth test) and see-through things (far to near)
    // keep one draw each, fogged per pixel unless wholly nearer than the fog.
    bool banded = linearFog && perspective;
    auto bandsOf = [&](const Mat4& m, const Bounds& b, float radius, bool oneDraw) -> std::uint8_t {
        if (noFog) return kBandNear;
        if (!linearFog) return 0;
        auto [lo, hi] = depthSpan(m, b);
        if (hi <= fp.fogStart) return kBandNear;
        if (oneDraw || !banded) return 0;
        auto bands =
            std::uint8_t((lo < fp.fogStart ? kBandNear : 0) | (lo < fp.fogEnd ? kBandMid : 0) |
                         (hi > fp.fogEnd ? kBandFar : 0));
        // A surface that spans the view (the desert's ground strips) is cut by each band's edge
        // right across the screen, and the blocks along both sides of a cut are shaded twice:
        // measured, that costs more than the cheaper pixels save. It takes the per-pixel mix.
        if ((bands & (bands - 1)) && radius > kMostBanded) return 0;
        return bands;
    };

    s.items.clear();
    std::size_t transparentStart = 0;
    // What the camera would draw but for occlusion; solid opaque boxes that look big enough to
    // hide something go into the occlusion buffer as they are found.
    s.inView.clear();
    s.occluders.clear();
    OcclusionBuffer& occ = s.occlusion;
    bool occlusion = perspective && v.vw >= kOcclusionCell * 4 && v.vh >= kOcclusionCell * 4;
    if (occlusion) occ.begin(v.view, v.proj, v.vw / kOcclusionCell, v.vh / kOcclusionCell);
    for (std::size_t i = 0; i < regs.size(); ++i) {
        MeshRenderer* r = regs[i];
        if (!r->mesh || r->sharedMaterials.empty()) continue;
        int layer = r->gameObject().layer & 31;
        if (!(cam.cullingMask & (1u << layer))) continue;
        ++st.renderersConsidered;
        Vec4 sp = s.sphere[i];
        Vec3 c(sp);
        float limit = cam.layerCullDistances[layer] > 0 ? cam.layerCullDistances[layer] : farCull;
        float dist = glm::length(c - v.eye);
        if (dist > limit) {
            ++st.culledByDistance;
            continue;
        }
        if (fr.sphereOutside(c, sp.w)) {
            ++st.culledByFrustum;
            continue;
        }
        s.inView.push_back({i, dist});
        if (occlusion && r->mesh->solid && sp.w * pixelsAt1 >= kOccluderPixels * dist &&
            std::none_of(r->sharedMaterials.begin(), r->sharedMaterials.end(),
                         [](const MaterialRef& m) { return !m || m->shader->transparent; }))
            s.occluders.push_back({i, dist});
    }
    // Nearest first: one already hidden behind nearer ones adds nothing.
    std::sort(s.occluders.begin(), s.occluders.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    for (auto [i, dist] : s.occluders) {
        const Mesh& mesh = *regs[i]->mesh;
        if (!occ.hides(s.world[i], mesh.bounds())) occ.addBox(s.world[i], *mesh.solid);
    }
    for (auto [i, dist] : s.inView) {
        MeshRenderer* r = regs[i];
        Vec4 sp = s.sphere[i];
        if (occlusion && occ.hides(s.world[i], r->mesh->bounds())) {
            ++st.culledByOcclusion;
            s.occluded[i] = 1;
            continue;
        }
        r->visible_ = true;
        ++st.renderersVisible;
        const Mesh* mesh = r->mesh.get();
        if (mesh->far && perspective && sp.w * pixelsAt1 < mesh->farPixels * farScale * dist) {
            mesh = mesh->far.get();
            ++st.farMeshes;
        }
        const auto& mats = r->sharedMaterials;
        int subs = int(mesh->submeshes.size());
        for (int k = 0; k < subs; ++k) {
            if (mesh->submeshes[k].empty()) continue;
            const Material* m = mats[std::min<std::size_t>(k, mats.size() - 1)].get();
            if (!m || !m->shader) continue;
            bool oneDraw = m->background || m->shader->transparent;
            std::uint8_t bands = bandsOf(s.world[i], mesh->bounds(), sp.w, oneDraw);
            s.items.push_back({m, mesh, k, dist, sp.w, bands, {s.world[i], m->color}});
        }
    }
    // Transparent items after opaque ones; opaque sorted by state, transparent far to near.
    auto mid = std::partition(s.items.begin(), s.items.end(),
                              [](const Item& it) { return !it.mat->shader->transparent; });
    transparentStart = std::size_t(mid - s.items.begin());
    std::sort(s.items.begin(), mid, opaqueLess);
    std::sort(mid, s.items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    auto& inst = plan().instances;
    v.background.clear();
    v.opaque.clear();
    v.transparent.clear();
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        const Item& it = s.items[i];
        bool transparent = i >= transparentStart;
        auto& list = transparent ? v.transparent : it.mat->background ? v.background : v.opaque;
        bool newBatch = list.empty() || i == transparentStart || !sameBatch(s.items[i - 1], it);
        if (newBatch) {
            Batch b;
            b.mesh = it.mesh;
            b.submesh = it.submesh;
            b.material = it.mat;
            b.bands = it.bands;
            b.first = int(inst.size());
            list.push_back(b);
        }
        inst.push_back(it.inst);
        ++list.back().count;
        if (it.bands == kBandNear) ++st.unfogged;
        list.back().extent = std::max(list.back().extent, it.radius);
        float nearest = it.depth - it.radius;
        list.back().nearest = newBatch ? nearest : std::min(list.back().nearest, nearest);
    }
    // Nearest first, so what lies behind fails the depth test before it is shaded (a batch goes
    // where its nearest instance is; inside one, instances run near to far). Big surfaces
    // (ground, road, the city's street pieces) go last, smallest first: most of them is hidden
    // behind what is already drawn. In a street of buildings this saves a twentieth of the
    // rasteriser's work over ordering by size alone.
    stableSort(v.opaque, [](const Batch& a, const Batch& b) {
        bool bigA = a.extent > kBigSurface, bigB = b.extent > kBigSurface;
        if (bigA != bigB) return bigB;
        return bigA ? a.extent < b.extent : a.nearest < b.nearest;
    });
    st.batches += int(v.background.size() + v.opaque.size() + v.transparent.size());
    st.instances += int(s.items.size());
    for (const auto* list : {&v.background, &v.opaque, &v.transparent})
        for (auto& b : *list)
            st.triangles += int(b.mesh->submeshes[b.submesh].size() / 3) * b.count;
}

void planParticles(FramePlan& p, FrameStats& st) {
    p.particlePos.clear();
    p.particleColor.clear();
    auto& systems = particles::all();
    for (int pass = 0; pass < 2; ++pass) {
        ParticleBlend want = pass == 0 ? ParticleBlend::Alpha : ParticleBlend::Additive;
        for (auto* ps : systems) {
            if (ps->blend != want) continue;
            for (auto& part : ps->particles()) {
                p.particlePos.push_back(Vec4(part.position, ps->sizeAt(part)));
                p.particleColor.push_back(ps->colorAt(part));
            }
        }
        if (pass == 0) p.alphaParticles = int(p.particlePos.size());
    }
    st.particles = int(p.particlePos.size());
}

void planSkids(FramePlan& p) {
    p.skidVerts.clear();
    p.skidColors.clear();
    for (auto* sk : skidMarks()) {
        p.skidVerts.insert(p.skidVerts.end(), sk->vertices().begin(), sk->vertices().end());
        p.skidColors.insert(p.skidColors.end(), sk->vertexColors().begin(),
                            sk->vertexColors().end());
    }
}

app::StartHook gInstall([](const app::Config& cfg, World& w) {
    install(w);
    // A headless game run has no one to show a frame to: planning one would be a third of its
    // cost. Tests that look at culling and batching build their worlds without this hook.
    gPlanWithoutDisplay = !cfg.headless;
    if (cfg.headless && !cfg.screenshot.empty())
        log::warn("screenshot: a headless run draws nothing; run with a window for '" +
                  cfg.screenshot + "'");
});

}  // namespace

RenderSystem::RenderSystem(World& w) : world_(&w) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::lateFrame(float dt) {
    for (auto* ps : particles::all()) ps->simulate(dt);
}

void RenderSystem::endFrame() {
    // With a context the window presents the queued quads after the frame; without one,
    // nothing will, so count them and start afresh.
    if (!gpu()) present();
}

void RenderSystem::render(float alpha) {
    FrameStats& st = mutableStats();
    st = FrameStats{};
    PhaseTimes& times = phaseTimes();
    times.planStart = times.planEnd = times.drawStart = times.drawEnd = PhaseTimes::Clock::now();
    if (!gGpu && !gPlanWithoutDisplay) return;
    FramePlan& p = plan();
    p.width = std::max(device::screenWidth(), 1);
    p.height = std::max(device::screenHeight(), 1);
    p.instances.clear();
    p.blobs.clear();

    auto& s = scratch();
    auto& regs = renderers();
    s.world.resize(regs.size());
    s.sphere.resize(regs.size());
    s.occluded.assign(regs.size(), 0);
    for (std::size_t i = 0; i < regs.size(); ++i) {
        MeshRenderer* r = regs[i];
        r->visible_ = false;
        if (!r->mesh) continue;
        const Mat4& m = s.world[i] = drawMatrix(r->transform(), alpha);
        Bounds b = r->mesh->bounds();
        Vec3 c = Vec3(m * Vec4(b.center(), 1.0f));
        float sc =
            std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
        s.sphere[i] = Vec4(c, glm::length(b.extents()) * sc);
    }

    // The views need the fog to know what lies nearer than it.
    p.fog = RenderSettings::fog;
    p.fogMode = RenderSettings::fogMode;
    p.fogColor = RenderSettings::fogColor;
    p.fogStart = RenderSettings::fogStartDistance;
    p.fogEnd = RenderSettings::fogEndDistance;
    p.fogDensity = RenderSettings::fogDensity;

    s.cams.assign(cameras().begin(), cameras().end());
    stableSort(s.cams, [](Camera* a, Camera* b) { return a->depth < b->depth; });
    p.views.resize(s.cams.size());
    for (std::size_t i = 0; i < s.cams.size(); ++i) planView(p.views[i], *s.cams[i], alpha, st);
    st.cameras = int(s.cams.size());

    // Shadows under what some camera shows: a vehicle culled by distance leaves no blob behind.
    for (std::size_t i = 0; i < regs.size(); ++i) {
        MeshRenderer* r = regs[i];
        if (!(r->visible_ || s.occluded[i]) || r->blobShadow <= 0) continue;
        Vec3 pos(s.world[i][3]);
        float h = pos.y;
        float a = clamp01(1.0f - h / (r->blobShadow * 3.0f));
        if (h > -0.5f && a > 0.01f) p.blobs.push_back({Vec4(pos.x, 0.0f, pos.z, r->blobShadow), a});
    }
    st.blobs = int(p.blobs.size());

    Camera* mainCam = Camera::main();
    p.hasMainCamera = mainCam != nullptr;
    for (auto& v : p.views)
        if (v.camera == mainCam) p.mainViewProj = v.proj * v.view;

    if (Light* sun = Light::sun()) {
        p.sunDir = normalized(sun->transform().forward());
        p.sunColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                      sun->color.b * sun->intensity, 1};
    } else {
        p.sunDir = {0, -1, 0};
        p.sunColor = {0, 0, 0, 1};
    }
    p.ambient = RenderSettings::ambientLight;
    p.sky = RenderSettings::skybox.get();
    planParticles(p, st);
    planSkids(p);

    // Drawn in drawLists, once the frame's overlay is known (see foldDims).
    p.sceneDrawn = false;
    times.planEnd = times.drawStart = times.drawEnd = PhaseTimes::Clock::now();
}

void RenderSystem::drawLists() {
    FramePlan& p = plan();
    if (p.sceneDrawn) return;
    p.sceneDrawn = true;
    if (!gGpu || gSuspended) return;
    PhaseTimes& times = phaseTimes();
    times.drawStart = PhaseTimes::Clock::now();
    foldDims(p);
    gGpu->drawScene(p, mutableStats());
    times.drawEnd = PhaseTimes::Clock::now();
}

void install(World& w) {
    if (system(w)) return;
    // Quads queued while no renderer was presenting are not this renderer's to draw.
    overlayQueue().clear();
    worldQueue().clear();
    static std::vector<std::unique_ptr<RenderSystem>> owned;
    owned.push_back(std::make_unique<RenderSystem>(w));
    w.addSystem(owned.back().get());
}

void uninstall(World& w) {
    if (auto* s = system(w)) w.removeSystem(s);
}

RenderSystem* system(World& w) {
    return w.system<RenderSystem>();
}

const FrameStats& lastFrameStats() {
    return mutableStats();
}

bool hasGpu() {
    return gpu() != nullptr;
}

namespace detail {
namespace {
bool gSoftware = false;
}
bool namesSoftwareRenderer(const char* renderer) {
    if (!renderer) return false;
    std::string r = renderer;
    for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}
void setSoftwareRenderer(bool software) {
    gSoftware = software;
}
}  // namespace detail

bool softwareRenderer() {
    return gpu() != nullptr && gSoftware;
}

void drawOverlayQuad(Rect r, Rect uv, TextureId texture, Color color) {
    Quad q;
    q.corners[0] = {r.x, r.y + r.h, 0};        // top-left: uv row-0 edge
    q.corners[1] = {r.x + r.w, r.y + r.h, 0};  // top-right
    q.corners[2] = {r.x + r.w, r.y, 0};        // bottom-right
    q.corners[3] = {r.x, r.y, 0};              // bottom-left
    q.uv = uv;
    q.texture = texture;
    q.color = color;
    overlayQueue().push_back(q);
}

void drawOverlayShape(Rect r, Rect uv, const Vec2* outline, int corners, TextureId texture,
                      Color color) {
    drawOverlayQuad(r, uv, texture, color);
    if (!outline || corners < 3) return;
    Quad& q = overlayQueue().back();
    q.shapeCorners = std::min(corners, 8);
    std::copy_n(outline, q.shapeCorners, q.shape);
}

void drawWorldQuad(const Mat4& model, Rect uv, TextureId texture, Color color) {
    Quad q;
    q.corners[0] = Vec3(model * Vec4(-0.5f, 0.5f, 0, 1));
    q.corners[1] = Vec3(model * Vec4(0.5f, 0.5f, 0, 1));
    q.corners[2] = Vec3(model * Vec4(0.5f, -0.5f, 0, 1));
    q.corners[3] = Vec3(model * Vec4(-0.5f, -0.5f, 0, 1));
    q.uv = uv;
    q.texture = texture;
    q.color = color;
    worldQueue().push_back(q);
}

std::size_t queuedOverlayQuads() {
    return overlayQueue().size();
}
std::size_t queuedWorldQuads() {
    return worldQueue().size();
}

}  // namespace render
}  // namespace ls
