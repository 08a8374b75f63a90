// Rendering: meshes built in code, materials and shaders by name, textures, mesh renderers,
// cameras, the sun, render and quality settings, skid marks, and the 2D / world quad queue.
//
// Rules of use:
// - Meshes, materials and textures are shared data (std::shared_ptr). Build a model once (a
//   MeshBuilder appends primitives, each with its local placement and a vertex colour, so a car
//   or a building is one mesh) and share the mesh and its materials among all copies.
// - Coordinates are the game's frame (left-handed, y up, +z forward); the renderer converts to
//   its graphics API's conventions internally.
// - Colours are 0..1 RGBA as displayed. A vertex colour multiplies the material's "_Color" and
//   its main texture. Flat shading: every triangle carries its face normal, and its colour is
//   taken from its last vertex (the builder gives all three the same).
// - A MeshRenderer draws its object's mesh at the object's transform (or, for an object moved
//   by an interpolating rigid body, at the body's render pose). Submesh i is drawn with
//   material slot i; submeshes beyond the last slot use the last slot.
// - Materials that differ only in "_Color" batch together (the colour travels per instance),
//   so per-renderer material copies (MeshRenderer::material()) stay cheap.
// - Headless runs open no graphics context: everything here keeps its state and the render
//   system still culls and batches (FrameStats), it just draws nothing.
// - Everything here runs on the main thread.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/mathx.h"
#include "platform/rect.h"
#include "platform/scene.h"

namespace ls {

// --- textures

namespace render {
// A texture handle; 0 is "no texture" (samples as opaque white).
using TextureId = std::uint32_t;

struct TextureParams {
    bool repeat = true;    // wrap (false: clamp to edge)
    bool smooth = true;    // linear filtering (false: nearest)
    bool mipmaps = false;  // trilinear minification (for ground textures seen at grazing angles)
};

// channels: 1 (coverage / grey, sampled as white with that alpha), 3 (RGB) or 4 (RGBA).
// pixels: w * h * channels bytes, row 0 first (see platform/rect.h); null leaves it transparent.
// Returns 0 (and logs) for a bad size or channel count.
TextureId createTexture(int w, int h, int channels, const std::uint8_t* pixels,
                        TextureParams params = {});
// Replaces a sub-rectangle; pixels are w * h * channels bytes, tightly packed, row 0 first.
// Out-of-range rectangles are clipped; unknown ids log and do nothing.
void updateTexture(TextureId id, int x, int y, int w, int h, const std::uint8_t* pixels);
void destroyTexture(TextureId id);
struct TextureInfo {
    int width = 0, height = 0, channels = 0;
    bool valid = false;
};
TextureInfo textureInfo(TextureId id);
// The CPU copy of the pixels (kept for headless runs and tests); valid until the next change.
const std::vector<std::uint8_t>* texturePixels(TextureId id);
}  // namespace render

// A texture owned through shared pointers (materials keep theirs alive).
class Texture {
public:
    Texture(std::string name, int w, int h, int channels, const std::uint8_t* pixels,
            render::TextureParams params = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return name_; }
    render::TextureId id() const { return id_; }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    std::string name_;
    render::TextureId id_ = 0;
    int w_ = 0, h_ = 0;
};
using TextureRef = std::shared_ptr<Texture>;

// --- meshes

struct Bounds {
    Vec3 min{0, 0, 0}, max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh&) = default;
    Mesh(Mesh&&) = default;
    Mesh& operator=(const Mesh&) = default;
    Mesh& operator=(Mesh&&) = default;
    ~Mesh();  // releases its GPU copy

    std::string name;
    // One entry per vertex. The builder never shares vertices between faces (a flat quad's two
    // triangles share its corners).
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<Vec2> uvs;
    // Triangles, three indices each, per submesh.
    std::vector<std::vector<std::uint32_t>> submeshes;

    // A cheaper stand-in drawn while the mesh looks small: once the radius of its bounding
    // sphere covers fewer than `farPixels` pixels of the view's height (half as many at the top
    // quality level). It must keep the submesh layout, since it takes the same materials.
    std::shared_ptr<Mesh> far;
    float farPixels = 0;

    // A box (in the mesh's frame) that the mesh's surfaces wholly enclose, such as a
    // building's walls: what lies behind it is hidden, and views leave out what such boxes of
    // opaque renderers cover. Unset for most meshes.
    std::optional<Bounds> solid;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const;
    Bounds bounds() const { return bounds_; }
    // Call after editing the arrays by hand: recomputes bounds and re-uploads.
    void changed();
    std::uint64_t version() const { return version_; }

private:
    Bounds bounds_;
    std::uint64_t version_ = 1;
};
using MeshRef = std::shared_ptr<Mesh>;

// Local placement of a primitive inside the model.
struct Place {
    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};  // Euler degrees
    Vec3 scale{1, 1, 1};
    Mat4 matrix() const;
};

// Appends flat-shaded primitives to one mesh. Sizes are full extents; primitives are centred on
// their placement (a cylinder or capsule stands along its local y). UVs: boxes map 0..1 on
// every face, planes repeat `uvRepeat` times, round shapes wrap u around and v along y.
class MeshBuilder {
public:
    MeshBuilder& box(Vec3 size, Color c, const Place& at = {});
    MeshBuilder& cylinder(float radius, float height, Color c, const Place& at = {},
                          int segments = 12);
    // A cylinder whose top keeps only the band from innerRadius out: a rim round something
    // standing in it, whose middle would never show.
    MeshBuilder& ring(float outerRadius, float innerRadius, float height, Color c,
                      const Place& at = {}, int segments = 12);
    // A cone frustum: radius at the bottom (y = -height/2) and at the top.
    MeshBuilder& cone(float bottomRadius, float topRadius, float height, Color c,
                      const Place& at = {}, int segments = 12);
    MeshBuilder& sphere(float radius, Color c, const Place& at = {}, int rings = 6,
                        int segments = 10);
    // height is the full height including both caps.
    MeshBuilder& capsule(float radius, float height, Color c, const Place& at = {},
                         int segments = 10);
    // A ramp: full height at +z, zero at -z, size (width x, height y, length z); the slope
    // faces up and back (-z).
    MeshBuilder& wedge(Vec3 size, Color c, const Place& at = {});
    // Horizontal plane (size x by z), facing +y.
    MeshBuilder& plane(Vec2 size, Color c, const Place& at = {}, Vec2 uvRepeat = {1, 1});
    // A quad from four corners in order, clockwise seen from its front (the left-handed frame's
    // convention: the normal is cross(b - a, c - a)); uv corners in the same order.
    MeshBuilder& quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col,
                      std::array<Vec2, 4> uv = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}});
    MeshBuilder& triangle(Vec3 a, Vec3 b, Vec3 c, Color col);
    // Appends another mesh's triangles (every submesh into the current one).
    MeshBuilder& append(const Mesh& m, const Place& at = {});

    // Primitives after this go to submesh i (material slot i). Starts at 0.
    MeshBuilder& submesh(int i);
    // A placement applied to everything appended after it (combined with each primitive's own).
    MeshBuilder& setBase(const Mat4& base);

    std::size_t vertexCount() const { return mesh_.positions.size(); }
    // Moves the data into a shared mesh; the builder is empty afterwards.
    MeshRef build(const std::string& name);

private:
    void tri(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, Color col);
    void polygon(const std::vector<Vec3>& pts, Vec3 outward, Color col);
    Mesh mesh_;
    int submesh_ = 0;
    Mat4 base_{1.0f};
};

// --- shaders and materials

// Shaders are fixed programs known by name:
//   "Mobile/Diffuse"        opaque, lit by the sun and ambient light, fogged (the default)
//   "Transparent/Diffuse"   the same, alpha-blended by "_Color".a (fading buildings)
//   "Unlit/Color"           opaque, colour and texture only (lamps, lit windows, signs)
//   "Unlit/Transparent"     the same, alpha-blended
//   "Particles/Additive"    glowing particles, added onto what is behind
//   "Particles/Alpha"       alpha-blended particles
//   "Skybox/Procedural"     the sky: "_SkyTint", "_GroundColor", "_AtmosphereThickness" (0..5,
//                           default 1; thinner is darker and bluer), "_SunSize", "_Exposure"
class Shader {
public:
    std::string name;
    bool transparent = false;
    bool lit = true;
    int renderQueue = 2000;  // opaque 2000, transparent 3000
    int program = 0;         // backend program index
};
namespace render {
// The shader of that name, or null (and a logged line) when there is none.
const Shader* findShader(const std::string& name);
}  // namespace render

class Material;
using MaterialRef = std::shared_ptr<Material>;

class Material {
public:
    // shader null: "Mobile/Diffuse".
    explicit Material(const Shader* shader = nullptr, Color color = {1, 1, 1, 1});
    static MaterialRef make(Color color, const std::string& shaderName = "Mobile/Diffuse");
    // A copy (same shader, texture and properties), for a renderer's own instance.
    MaterialRef clone() const;

    std::string name;
    const Shader* shader = nullptr;  // never null after construction
    Color color{1, 1, 1, 1};         // "_Color"
    TextureRef mainTexture;          // "_MainTex"; null samples white
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};
    // A backdrop: opaque, behind everything else its camera sees and never in front of another
    // backdrop from where that camera stands (the walls and floor of a room seen from inside).
    // Drawn first and without the depth test, which a software rasteriser pays for per pixel;
    // the rest is then depth-tested among itself only.
    bool background = false;

    void setShader(const Shader* s);  // null keeps the current one

    // Named properties. "_Color" is `color`; other names are kept as given.
    void setFloat(const std::string& prop, float v);
    // 0 for a property never set (unless the shader has a default, e.g. "_AtmosphereThickness").
    float getFloat(const std::string& prop) const;
    bool hasFloat(const std::string& prop) const;
    void setColor(const std::string& prop, Color c);
    Color getColor(const std::string& prop) const;  // white when never set
    // "_MainTex" is the main texture's offset / scale.
    void setTextureOffset(const std::string& prop, Vec2 offset);
    Vec2 getTextureOffset(const std::string& prop) const;

    // Set by MeshRenderer::material() on the copies it makes for itself.
    const void* instanceOwner() const { return owner_; }

private:
    friend class MeshRenderer;
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    const void* owner_ = nullptr;
};

// --- components

class MeshRenderer : public Component {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    MeshRef mesh;
    // The shared materials, one per submesh (slot 0 first).
    std::vector<MaterialRef> sharedMaterials;
    // Radius (world units) of a soft dark disc drawn on the ground (y = 0) under the object;
    // 0: none. Fades out as the object rises.
    float blobShadow = 0;

    // Slot 0, shared: changing it changes every renderer that uses it.
    MaterialRef sharedMaterial() const;
    void setSharedMaterial(MaterialRef m);
    // Slot 0 as this renderer's own copy (made on first use, then reused).
    MaterialRef material();
    void setMaterial(MaterialRef m) { setSharedMaterial(std::move(m)); }
    // Every slot as this renderer's own copies.
    std::vector<MaterialRef> materials();
    void setMaterials(std::vector<MaterialRef> m) { sharedMaterials = std::move(m); }

    bool isVisible() const { return visible_; }  // drawn by a camera in the last frame

    void OnEnable() override;
    void OnDisable() override;

    // Internal to the render system.
    std::size_t registryIndex = SIZE_MAX;
    bool visible_ = false;
};

// Fills in a renderer: the shared mesh and one material (or several).
MeshRenderer* addMeshRenderer(GameObject& obj, MeshRef mesh, MaterialRef material);
MeshRenderer* addMeshRenderer(GameObject& obj, MeshRef mesh, std::vector<MaterialRef> materials);

enum class CameraClear { Skybox, SolidColor, DepthOnly };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Per layer: objects of that layer farther than this (world units from the camera) are
    // not drawn; 0 uses farClipPlane.
    std::array<float, 32> layerCullDistances{};
    std::uint32_t cullingMask = 0xffffffffu;  // layers drawn
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float depth = 0;        // cameras draw in increasing depth
    Rect rect{0, 0, 1, 1};  // viewport as fractions of the screen
    // A camera placed relative to a physics body each frame (a chase camera) names the body's
    // object here: it is then drawn shifted by the same interpolation offset as the body, so
    // the two move together smoothly between fixed steps.
    Ref<GameObject> smoothFollow;

    void setLayerCullDistances(const std::array<float, 32>& d) { layerCullDistances = d; }
    // Width / height of the viewport on the current screen.
    float aspect() const;
    // View and projection in the game's frame (projection maps to -1..1 depth, x right, y up).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    // Screen pixels (origin bottom-left, y up) and depth in world units before the camera.
    Vec3 worldToScreenPoint(Vec3 world) const;
    // A world-space ray (origin, unit direction) through a screen pixel.
    std::pair<Vec3, Vec3> screenPointToRay(Vec2 screen) const;

    // The camera tagged "MainCamera" that is active and enabled, else the first active and
    // enabled camera, else null.
    static Camera* main();
    static const std::vector<Camera*>& all();  // every enabled camera of active objects

    void OnEnable() override;
    void OnDisable() override;
};

enum class LightType { Directional };

// The sun: the first active directional light lights the scene along its object's forward.
class Light : public Component {
public:
    ~Light() override;
    LightType type = LightType::Directional;
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1;
    // The sun as the scene's light (first enabled directional light), or null.
    static Light* sun();

    void OnEnable() override;
    void OnDisable() override;
};

enum class FogMode { Linear, Exponential };

// Scene-wide look. Scene builders set what they need; reset() restores the defaults.
struct RenderSettings {
    static Color ambientLight;
    static bool fog;
    static FogMode fogMode;
    static Color fogColor;
    static float fogStartDistance, fogEndDistance;  // linear
    static float fogDensity;                        // exponential
    static MaterialRef skybox;                      // "Skybox/Procedural" by default
    static void reset();
};

// Quality levels 0..2 ("Fastest", "Simple", "Good"). Level 1: no anti-aliasing, hard-edged
// blob shadows, one mip level at a time, draw distances x0.8, fewer particles. Level 2: 4x
// multisampling, soft blob shadows, trilinear filtering, full draw distances and particle
// counts. Level 0 is level 1 with bilinear filtering, x0.6 distances and fewer particles still.
// Until setLevel is called the level is 1, and once a graphics context exists it becomes the
// suggested level for its renderer. Changes apply from the next frame (applyExpensiveChanges
// is accepted and always true in effect).
struct QualitySettings {
    static void setLevel(int level, bool applyExpensiveChanges = true);
    // 2 on a graphics processor; 1 on a software renderer, where level 2 (4x multisampling,
    // textured ground) costs about 3.6 times the work of level 1, and without a context.
    static int suggestedLevel();
    static int level();
    static int count() { return 3; }
    static const char* name(int level);
    // Derived knobs the backend reads.
    static int msaaSamples();
    static float drawDistanceScale();
    static float farMeshScale();  // scales Mesh::farPixels
    static bool softShadows();
    static float particleScale();
};

// Draws the skid marks laid by every SkidMarkEmitter (platform/wheel.h) in the scene as dark
// strips on the ground. Put one in each ride scene; it finds the emitters itself. New marks show
// the same frame; an emitter's clear() within half a second.
class SkidMarks : public Component {
public:
    float width = 0.22f;                      // strip width, world units
    Color color{0.05f, 0.05f, 0.05f, 0.75f};  // alpha scaled by each segment's intensity
    float lift = 0.02f;                       // above the segment points, against z-fighting
    std::size_t segmentsDrawn() const { return drawn_; }

    ~SkidMarks() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    std::size_t registryIndex = SIZE_MAX;  // internal to the render system
    // Built geometry, for the render system.
    const std::vector<Vec3>& vertices() const { return verts_; }
    const std::vector<Color>& vertexColors() const { return cols_; }

private:
    std::vector<Vec3> verts_;  // two triangles per segment
    std::vector<Color> cols_;
    std::size_t drawn_ = 0;
    std::uint64_t seen_ = ~0ull;
    int sinceRefresh_ = 0;
};

// --- the render system and the quad queue

namespace render {

struct FrameStats {
    int cameras = 0;
    int renderersConsidered = 0;
    int renderersVisible = 0;
    int culledByDistance = 0;
    int culledByFrustum = 0;
    int culledByOcclusion = 0;  // hidden behind solid boxes (Mesh::solid) nearer the camera
    int batches = 0;            // instanced draws of scene meshes
    int instances = 0;
    int farMeshes = 0;  // renderers drawn with their mesh's far stand-in
    int unfogged = 0;   // instances wholly nearer than the fog, drawn without working it out
    int drawCalls = 0;  // everything the backend issued (0 headless)
    int triangles = 0;
    int particles = 0;
    int blobs = 0;  // blob shadows drawn
    int overlayQuads = 0;
    int worldQuads = 0;
};

// Culls, batches and (with a graphics context) draws the scene each frame in render().
class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(World& w);
    ~RenderSystem() override;
    void lateFrame(float dt) override;  // particles
    void render(float interpolation) override;
    // Draws the planned scene once every system has queued its quads (a dim over the whole
    // screen is folded into the scene's colours), while what the plan points at still lives.
    void drawLists() override;
    void endFrame() override;

private:
    World* world_;
};
// Adds the render system to the world (once; done for every run at start-up) and removes it.
void install(World& w);
void uninstall(World& w);
RenderSystem* system(World& w);
// The last frame's figures.
const FrameStats& lastFrameStats();

// Quads queued for this frame and drawn at present, after the 3D scene.
// Overlay quads: screen pixels (origin bottom-left, y up), drawn in submission order, alpha
// blended, no depth. uv per platform/rect.h. texture 0 draws plain colour.
void drawOverlayQuad(Rect screenPixels, Rect uv, TextureId texture, Color color);
// The same, but only the convex part of the rectangle inside `outline` (up to 8 corners in
// order, as fractions of the rectangle: x from its left edge, y down from its top edge, the
// way the uv rectangle's rows run). Fewer than 3 corners draw the whole quad.
void drawOverlayShape(Rect screenPixels, Rect uv, const Vec2* outline, int corners,
                      TextureId texture, Color color);
// World quads: the unit square x, y in [-0.5, 0.5] (z = 0) placed by model, seen by the main
// camera with depth test, alpha blended, in submission order. uv's row-0 edge is at y = +0.5.
void drawWorldQuad(const Mat4& model, Rect uv, TextureId texture, Color color);
// Queue contents so far this frame; the queues empty when the frame is presented (headless: at
// the end of the frame, after lastFrameStats() has counted them).
std::size_t queuedOverlayQuads();
std::size_t queuedWorldQuads();

// Whether a graphics context is attached (windowed runs).
bool hasGpu();
// Whether the attached context draws on the CPU (Mesa's llvmpipe or softpipe, SwiftShader);
// false without one.
bool softwareRenderer();

// The shader warm-up, on llvmpipe only: while the window opens, a thread of its own draws once
// what a start's first frame will draw, so that frame finds the machine code in Mesa's shader
// cache. The game says which starts are worth it (scene names; "" is a start with no --scene)
// and lists the draws of that frame from first to last, by kind. Set before the window opens;
// with no plan there is no warm-up.
enum class WarmUpDraw {
    PanelOpaque,     // an opaque flat panel of the interface
    Text,            // the interface's text
    Panel,           // a see-through flat panel
    Sprite,          // an interface image
    BlobShadow,      // a round shadow under a body
    Backdrop,        // unfogged flat-shaded geometry that writes depth without testing it
    Flat,            // unfogged flat-shaded geometry
    Textured,        // unfogged textured geometry (a rider's skin)
    Sky,             // the sky dome
    SunGlow,         // the sun's glow over it
    FoggedFlat,      // flat-shaded geometry inside linear fog
    SeeThrough,      // see-through flat-shaded geometry
    SkidMarks,       // skid marks on the ground
    Particles,       // blended particles (dust, smoke)
    AddedParticles,  // particles that add light (fire)
};
struct ShaderWarmUp {
    std::vector<std::string> scenes;
    std::vector<WarmUpDraw> draws;
    // What the frame the player most likely goes on to (the first ride, from the garage) draws
    // beyond the first frame, first to last; warmed after it.
    std::vector<WarmUpDraw> next;
};
// Sets the plan for the starts it names, in place of any they had.
void setShaderWarmUp(ShaderWarmUp plan);
// Whether a start in `scene` warms up.
bool shaderWarmUpFor(const std::string& scene);

}  // namespace render
}  // namespace ls
