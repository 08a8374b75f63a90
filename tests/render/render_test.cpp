// The renderer's CPU side, headless: meshes, materials, textures, culling and batching,
// particles and the quad queues. (The GL backend is exercised by tests/e2e_window.)
#include "platform/render.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "content/textures/procedural.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/render/internal.h"

using namespace ls;

namespace {

// Every face of a closed convex primitive faces away from its centre.
void expectOutwardFaces(const Mesh& m, Vec3 centre) {
    ASSERT_FALSE(m.submeshes.empty());
    for (auto& idx : m.submeshes)
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            Vec3 a = m.positions[idx[i]], b = m.positions[idx[i + 1]], c = m.positions[idx[i + 2]];
            Vec3 faceCentre = (a + b + c) / 3.0f;
            Vec3 n = glm::cross(b - a, c - a);
            EXPECT_GT(glm::dot(n, faceCentre - centre), 0) << "face " << i / 3 << " of " << m.name;
            EXPECT_GT(glm::dot(m.normals[idx[i]], n), 0) << "stored normal of face " << i / 3;
        }
}

TEST(MeshBuilder, PrimitivesAreClosedOutwardAndPlaced) {
    struct Case {
        const char* name;
        MeshRef mesh;
        Vec3 centre;
        Bounds expected;
    };
    Place at{{2, 1, -3}, {0, 30, 0}};
    std::vector<Case> cases = {
        {"box", MeshBuilder().box({2, 4, 6}, {}).build("box"), kZero, {{-1, -2, -3}, {1, 2, 3}}},
        {"cylinder",
         MeshBuilder().cylinder(1, 2, {}, {}, 16).build("cyl"),
         kZero,
         {{-1, -1, -1}, {1, 1, 1}}},
        {"ring",
         MeshBuilder().ring(1, 0.8f, 2, {}, {}, 16).build("ring"),
         kZero,
         {{-1, -1, -1}, {1, 1, 1}}},
        {"cone",
         MeshBuilder().cone(1, 0, 2, {}, {}, 8).build("cone"),
         kZero,
         {{-1, -1, -1}, {1, 1, 1}}},
        {"sphere",
         MeshBuilder().sphere(1, {}, {}, 8, 12).build("sphere"),
         kZero,
         {{-1, -1, -1}, {1, 1, 1}}},
        {"capsule",
         MeshBuilder().capsule(0.5f, 3, {}, {}, 12).build("capsule"),
         kZero,
         {{-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}}},
        {"wedge",
         MeshBuilder().wedge({2, 1, 4}, {}).build("wedge"),
         {0, -0.2f, 0.5f},
         {{-1, -0.5f, -2}, {1, 0.5f, 2}}},
        {"placed box", MeshBuilder().box({1, 1, 1}, {}, at).build("placed"), at.position, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectOutwardFaces(*c.mesh, c.centre);
        if (c.expected.max != c.expected.min) {
            EXPECT_NEAR(c.mesh->bounds().min.y, c.expected.min.y, 1e-4f);
            EXPECT_NEAR(c.mesh->bounds().max.y, c.expected.max.y, 1e-4f);
            EXPECT_LE(c.mesh->bounds().max.x, c.expected.max.x + 1e-4f);
            EXPECT_GE(c.mesh->bounds().min.z, c.expected.min.z - 1e-4f);
        }
    }
    EXPECT_TRUE(approx(cases.back().mesh->bounds().center(), at.position));
}

// A round cap is one flat face cut into fat triangles, not a fan of slivers from one corner: it
// covers the polygon exactly once, with less than half a fan's edge length.
TEST(MeshBuilder, CapsCoverTheirPolygonOnceWithShortEdges) {
    for (int segments : {3, 4, 5, 7, 40}) {
        SCOPED_TRACE(segments);
        MeshRef m = MeshBuilder().cylinder(1, 2, {}, {}, segments).build("cap");
        std::vector<Vec3> rim;  // the top cap's corners, in order round it
        for (int i = 0; i < segments; ++i) {
            float a = 2 * kPi * float(i) / float(segments);
            rim.push_back({std::sin(a), 1, std::cos(a)});
        }
        float area = 0, edges = 0;
        int caps = 0;
        const auto& idx = m->submeshes[0];
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            Vec3 a = m->positions[idx[i]], b = m->positions[idx[i + 1]],
                 c = m->positions[idx[i + 2]];
            if (std::abs(a.y - 1) + std::abs(b.y - 1) + std::abs(c.y - 1) > 1e-5f) continue;
            ++caps;
            Vec3 n = glm::cross(b - a, c - a);
            EXPECT_GT(n.y, 0) << "face " << i / 3 << " faces down";
            area += 0.5f * glm::length(n);
            edges += glm::distance(a, b) + glm::distance(b, c) + glm::distance(c, a);
        }
        float polygon = 0, fan = 0;
        for (int i = 1; i + 1 < segments; ++i) {
            polygon += 0.5f * glm::length(glm::cross(rim[i] - rim[0], rim[i + 1] - rim[0]));
            fan += glm::distance(rim[0], rim[i]) + glm::distance(rim[i], rim[i + 1]) +
                   glm::distance(rim[i + 1], rim[0]);
        }
        EXPECT_EQ(caps, segments - 2);
        EXPECT_NEAR(area, polygon, 1e-4f);
        if (segments == 40) {
            EXPECT_LT(edges, 0.5f * fan);
        } else if (segments <= 4) {
            EXPECT_NEAR(edges, fan, 1e-4f);
        }
    }
}

TEST(MeshBuilder, ColoursSubmeshesAndBase) {
    MeshBuilder b;
    b.box({1, 1, 1}, {1, 0, 0, 1});
    b.submesh(1).plane({4, 4}, {0, 0, 1, 1}, {}, {2, 3});
    b.submesh(2)
        .setBase(glm::translate(Mat4(1.0f), Vec3{0, 10, 0}))
        .triangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {});
    MeshRef m = b.build("model");
    ASSERT_EQ(m->submeshes.size(), 3u);
    EXPECT_EQ(m->submeshes[0].size(), 36u);  // 6 faces, 2 triangles each
    EXPECT_EQ(m->submeshes[1].size(), 6u);
    EXPECT_EQ(m->triangleCount(), 12u + 2u + 1u);
    EXPECT_EQ(m->colors[m->submeshes[0][0]], (Color{1, 0, 0, 1}));
    EXPECT_EQ(m->colors[m->submeshes[1][0]], (Color{0, 0, 1, 1}));
    // The plane faces up and its UVs repeat as asked.
    EXPECT_TRUE(approx(m->normals[m->submeshes[1][0]], kUp));
    float maxU = 0, maxV = 0;
    for (auto i : m->submeshes[1])
        maxU = std::max(maxU, m->uvs[i].x), maxV = std::max(maxV, m->uvs[i].y);
    EXPECT_FLOAT_EQ(maxU, 2);
    EXPECT_FLOAT_EQ(maxV, 3);
    EXPECT_NEAR(m->bounds().max.y, 11, 1e-5f);  // the base moved the triangle up
    EXPECT_EQ(b.vertexCount(), 0u);             // build() empties the builder
}

TEST(Materials, ShadersPropertiesAndRendererCopies) {
    log::setQuiet(true);
    EXPECT_NE(render::findShader("Mobile/Diffuse"), nullptr);
    EXPECT_TRUE(render::findShader("Transparent/Diffuse")->transparent);
    EXPECT_EQ(render::findShader("No/Such"), nullptr);
    EXPECT_TRUE(log::contains("No/Such"));

    auto sky = Material::make({1, 1, 1, 1}, "Skybox/Procedural");
    EXPECT_FLOAT_EQ(sky->getFloat("_AtmosphereThickness"), 1);  // the shader's default
    sky->setFloat("_AtmosphereThickness", 0.53f);
    EXPECT_FLOAT_EQ(sky->getFloat("_AtmosphereThickness"), 0.53f);
    auto plain = Material::make({0.2f, 0.3f, 0.4f, 1});
    EXPECT_FLOAT_EQ(plain->getFloat("_Anything"), 0);
    plain->setColor("_Color", {1, 0, 0, 0.5f});
    EXPECT_EQ(plain->color, (Color{1, 0, 0, 0.5f}));
    plain->setTextureOffset("_MainTex", {0.25f, 0});
    EXPECT_EQ(plain->mainTextureOffset, (Vec2{0.25f, 0}));
    plain->setShader(nullptr);
    EXPECT_EQ(plain->shader->name, "Mobile/Diffuse");

    World w;
    auto shared = Material::make({1, 1, 1, 1});
    auto mesh = MeshBuilder().box({1, 1, 1}, {}).build("b");
    auto* a = addMeshRenderer(*w.create("a"), mesh, {shared, shared, shared});
    auto* b = addMeshRenderer(*w.create("b"), mesh, shared);
    // material() gives this renderer its own copy, once; the shared one is untouched.
    MaterialRef own = a->material();
    own->color = {0, 1, 0, 1};
    EXPECT_EQ(a->material(), own);
    EXPECT_EQ(shared->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(b->sharedMaterial(), shared);
    // Putting a skin into slots 0 and 1 keeps the other slots.
    auto skin = Material::make({0.5f, 0.2f, 0.1f, 1});
    auto mats = a->sharedMaterials;
    mats[0] = mats[1] = skin;
    a->setMaterials(mats);
    EXPECT_EQ(a->sharedMaterials[0], skin);
    EXPECT_EQ(a->sharedMaterials[1], skin);
    EXPECT_EQ(a->sharedMaterials[2], shared);
    // Changing a shared material reaches every renderer using it.
    b->sharedMaterial()->setFloat("_Glow", 2);
    EXPECT_FLOAT_EQ(a->sharedMaterials[2]->getFloat("_Glow"), 2);
}

TEST(Textures, CreateUpdateClipAndFree) {
    log::setQuiet(true);
    std::vector<std::uint8_t> px(4 * 4, 10);
    render::TextureId id = render::createTexture(4, 4, 1, px.data());
    ASSERT_NE(id, 0u);
    EXPECT_EQ(render::textureInfo(id).channels, 1);
    const std::uint8_t patch[4] = {1, 2, 3, 4};
    render::updateTexture(id, 3, 3, 2, 2, patch);  // only its top-left pixel is inside
    const auto* pixels = render::texturePixels(id);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ((*pixels)[3 * 4 + 3], 1);
    EXPECT_EQ((*pixels)[3 * 4 + 2], 10);
    render::destroyTexture(id);
    EXPECT_FALSE(render::textureInfo(id).valid);
    render::updateTexture(id, 0, 0, 1, 1, patch);  // logs, no crash
    EXPECT_EQ(render::createTexture(0, 4, 4, nullptr), 0u);
    EXPECT_EQ(render::createTexture(4, 4, 2, nullptr), 0u);
    auto road = textures::road({{0.5f, 0.1f, true}}, 32, 32);
    EXPECT_EQ(render::textureInfo(road->id()).width, 32);
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        render::install(w);
        QualitySettings::setLevel(2);
        cam = w.create("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->addComponent<Camera>();  // at the origin, looking along +z
        camera->farClipPlane = 500;
    }
    void TearDown() override { QualitySettings::setLevel(1); }
    MeshRenderer* add(const std::string& name, Vec3 at, MaterialRef m, int layer = 0) {
        GameObject* o = w.create(name);
        o->layer = layer;
        o->transform().setPosition(at);
        return addMeshRenderer(*o, box, std::move(m));
    }
    const render::FrameStats& frame() {
        w.step(1.0f / 60.0f);
        return render::lastFrameStats();
    }
    World w;
    GameObject* cam = nullptr;
    Camera* camera = nullptr;
    MeshRef box = MeshBuilder().box({1, 1, 1}, {}).build("box");
    MaterialRef mat = Material::make({1, 1, 1, 1});
};

TEST_F(SceneTest, CullsByLayerDistanceFrustumAndMask) {
    auto* near8 = add("near8", {0, 0, 50}, mat, 8);
    auto* far8 = add("far8", {0, 0, 70}, mat, 8);   // beyond layer 8's 60
    auto* far0 = add("far0", {0, 0, 400}, mat, 0);  // within the far plane
    auto* behind = add("behind", {0, 0, -20}, mat);
    auto* layer3 = add("layer3", {0, 0, 10}, mat, 3);
    camera->layerCullDistances[8] = 60;
    camera->cullingMask = ~(1u << 3);
    const auto& st = frame();
    EXPECT_TRUE(near8->isVisible());
    EXPECT_FALSE(far8->isVisible());
    EXPECT_TRUE(far0->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FALSE(layer3->isVisible());
    EXPECT_EQ(st.culledByDistance, 1);
    EXPECT_EQ(st.culledByFrustum, 1);
    EXPECT_EQ(st.renderersVisible, 2);

    // Blob shadows go with what is drawn: none under the culled one.
    near8->blobShadow = far8->blobShadow = 1;
    EXPECT_EQ(frame().blobs, 1);

    // Hidden objects and disabled renderers are not drawn at all.
    near8->gameObject().setActive(false);
    far0->setEnabled(false);
    EXPECT_EQ(frame().renderersVisible, 0);
    EXPECT_EQ(frame().blobs, 0);
}

TEST_F(SceneTest, BatchesByMeshAndMaterialStateNotColour) {
    auto red = Material::make({1, 0, 0, 1});
    auto textured = Material::make({1, 1, 1, 1});
    textured->mainTexture = textures::stripes({1, 1, 1, 1}, {0, 0, 0, 1}, 4);
    for (int i = 0; i < 100; ++i) {
        auto* r = add("crate", {float(i % 10) - 5, 0, 20.0f + float(i / 10)}, i % 2 ? red : mat);
        if (i % 5 == 0) r->material()->color = {0, 0, 1, 1};  // own copies still batch
    }
    for (int i = 0; i < 10; ++i) add("striped", {float(i), 2, 30}, textured);
    auto* fading =
        add("fading", {0, 3, 40}, Material::make({1, 1, 1, 0.5f}, "Transparent/Diffuse"));
    const auto& st = frame();
    EXPECT_EQ(st.instances, 111);
    EXPECT_EQ(st.batches, 3);  // plain, textured, transparent
    EXPECT_TRUE(fading->isVisible());
    // A different texture offset is a different draw state.
    auto shifted = textured->clone();
    shifted->mainTextureOffset = {0.5f, 0};
    add("shifted", {0, 2, 35}, shifted);
    EXPECT_EQ(frame().batches, 4);
    // A backdrop never shares a batch with the same mesh drawn normally: it is listed apart,
    // to be painted before the rest without the depth test.
    auto wall = mat->clone();
    wall->background = true;
    add("wall", {-2, 0, 60}, wall);
    add("wall", {2, 0, 60}, wall);
    EXPECT_EQ(frame().batches, 5);
    const auto& view = render::detail::plan().views.at(0);
    ASSERT_EQ(view.background.size(), 1u);
    EXPECT_EQ(view.background[0].count, 2);
    EXPECT_EQ(view.background[0].material, wall.get());
    for (const auto& b : view.opaque) EXPECT_FALSE(b.material->background);
}

TEST_F(SceneTest, FarMeshStandsInOnceTheMeshLooksSmall) {
    device::setScreen(1280, 720, 96);
    // The box's bounding radius (0.87) covers 24 pixels of a 720-pixel, 60-degree view at 22.5.
    auto detailed = MeshBuilder().box({1, 1, 1}, {}).build("detailed");  // 12 triangles
    detailed->far = MeshBuilder().plane({1, 1}, {}).build("stand-in");   // 2
    detailed->farPixels = 24;
    GameObject* o = w.create("car");
    addMeshRenderer(*o, detailed, mat);
    struct Case {
        float z;
        int quality;
        int triangles, far;
    } cases[] = {{10, 1, 12, 0}, {30, 1, 2, 1}, {30, 2, 12, 0}, {60, 2, 2, 1}};
    for (const Case& c : cases) {
        QualitySettings::setLevel(c.quality);
        o->transform().setPosition({0, 0, c.z});
        const auto& st = frame();
        EXPECT_EQ(st.triangles, c.triangles) << "at " << c.z << ", quality " << c.quality;
        EXPECT_EQ(st.farMeshes, c.far) << "at " << c.z << ", quality " << c.quality;
    }
}

// Solid boxes (Mesh::solid) hide what lies wholly behind them from the view, and nothing else:
// not what shows beside, above or through a gap, nor anything behind a see-through one.
TEST_F(SceneTest, SolidBoxesHideOnlyWhatLiesWhollyBehindThem) {
    device::setScreen(1280, 720, 96);
    auto wallMesh = [](Vec3 size) {
        MeshRef m = MeshBuilder().box(size, {}).build("wall");
        m->solid = m->bounds();
        return m;
    };
    auto wall = [&](const char* name, Vec3 at, Vec3 size, MaterialRef m) {
        GameObject* o = w.create(name);
        o->transform().setPosition(at);
        return addMeshRenderer(*o, wallMesh(size), std::move(m));
    };
    // Two walls 20 ahead with a gap of 2 between them, x from -12 to -1 and from 1 to 12.
    auto* left = wall("left wall", {-6.5f, 0, 20}, {11, 10, 1}, mat);
    auto* right = wall("right wall", {6.5f, 0, 20}, {11, 10, 1}, mat);
    struct Case {
        const char* name;
        Vec3 at;
        bool hidden;
    } cases[] = {
        {"behind the left wall", {-4, 0, 30}, true},
        {"far behind the right wall", {60, 2, 200}, true},
        {"behind the gap", {0, 0, 30}, false},
        {"above the wall's top", {-4, 14, 40}, false},
        {"half behind the wall's end", {-18, 0, 30}, false},
        {"in front of the wall", {-4, 0, 10}, false},
    };
    std::vector<MeshRenderer*> boxes;
    for (const Case& c : cases) boxes.push_back(add(c.name, c.at, mat));
    boxes[0]->blobShadow = 1;
    const auto& st = frame();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(boxes[i]->isVisible(), !cases[i].hidden) << cases[i].name;
    EXPECT_EQ(st.culledByOcclusion, 2);
    EXPECT_TRUE(left->isVisible() && right->isVisible()) << "a wall does not hide itself";
    EXPECT_EQ(st.blobs, 1) << "the shadow on the ground beside a hidden box may show";

    // A see-through wall hides nothing.
    left->setSharedMaterial(Material::make({1, 1, 1, 0.5f}, "Transparent/Diffuse"));
    EXPECT_EQ(frame().culledByOcclusion, 1);
    EXPECT_TRUE(boxes[0]->isVisible());

    // A long wall beside the eye, reaching behind it, hides what stands beyond it.
    left->gameObject().setActive(false);
    right->gameObject().setActive(false);
    wall("side wall", {4.5f, 0, 0}, {1, 10, 100}, mat);
    auto* beyond = add("beyond the side wall", {10, 0, 20}, mat);
    EXPECT_EQ(frame().culledByOcclusion, 2);  // and the far box, off to the right
    EXPECT_FALSE(beyond->isVisible());
    // With the camera inside a solid box, that box hides nothing.
    cam->transform().setPosition({4.5f, 0, 0});
    frame();
    EXPECT_TRUE(beyond->isVisible());
}

// What lies wholly nearer than the fog's start is drawn without the fog's mix (it would leave
// the colour as it is there): judged by the deepest point of the mesh's box in view depth.
TEST_F(SceneTest, WhatIsNearerThanTheFogIsDrawnWithoutIt) {
    const bool fog = RenderSettings::fog;
    const FogMode mode = RenderSettings::fogMode;
    const float start = RenderSettings::fogStartDistance, end = RenderSettings::fogEndDistance,
                density = RenderSettings::fogDensity;
    add("near", {0, 0, 50}, mat);
    add("short of the start", {0, 0, 89.4f}, mat);  // the box's far face at 89.9
    add("across the start", {0, 0, 89.6f}, mat);    // at 90.1
    add("far", {0, 0, 200}, mat);
    // A strip across the view: its bounding sphere reaches 150 deep, its box 65.
    add("strip", {0, 0, 60}, mat)->transform().setLocalScale({300, 1, 10});
    struct Case {
        bool fog;
        FogMode mode;
        float start, end, density;
        int unfogged, batches;
    } cases[] = {
        // Near, short of the start and the strip; the box across the start and the far one
        // reach different bands of the fog, so they are batched apart.
        {true, FogMode::Linear, 90, 430, 0, 3, 3},
        {false, FogMode::Linear, 90, 430, 0, 5, 1},          // no fog: nothing to work out
        {true, FogMode::Linear, 90, 90, 0, 0, 1},            // no fog range: everything is fogged
        {true, FogMode::Exponential, 90, 430, 0.01f, 0, 1},  // thins from the eye on
        {true, FogMode::Exponential, 90, 430, 0, 5, 1},
    };
    for (const Case& c : cases) {
        RenderSettings::fog = c.fog;
        RenderSettings::fogMode = c.mode;
        RenderSettings::fogStartDistance = c.start;
        RenderSettings::fogEndDistance = c.end;
        RenderSettings::fogDensity = c.density;
        const auto& st = frame();
        EXPECT_EQ(st.unfogged, c.unfogged)
            << "fog " << c.fog << ", mode " << int(c.mode) << ", " << c.start << " to " << c.end
            << ", density " << c.density;
        EXPECT_EQ(st.batches, c.batches) << "one batch per band of the fog reached";
    }
    // From the far box, looking back: depth runs the other way.
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 90;
    RenderSettings::fogEndDistance = 430;
    cam->transform().setPosition({0, 0, 250});
    cam->transform().setEulerAngles({0, 180, 0});
    EXPECT_EQ(frame().unfogged, 1) << "the far box, now 50 ahead; the rest lie 160 and more ahead";
    RenderSettings::fog = fog;
    RenderSettings::fogMode = mode;
    RenderSettings::fogStartDistance = start;
    RenderSettings::fogEndDistance = end;
    RenderSettings::fogDensity = density;
}

TEST_F(SceneTest, MainCameraAndProjection) {
    GameObject* other = w.create("Map Camera");
    other->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);  // the tagged one
    cam->tag = "Untagged";
    EXPECT_EQ(Camera::main(), camera);  // else the first enabled
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(), other->getComponent<Camera>());

    device::setScreen(800, 600, 96);
    camera->setEnabled(true);
    cam->transform().setPosition({0, 2, 0});
    Vec3 s = camera->worldToScreenPoint({0, 2, 10});
    EXPECT_NEAR(s.x, 400, 1e-3f);
    EXPECT_NEAR(s.y, 300, 1e-3f);
    EXPECT_NEAR(s.z, 10, 1e-4f);
    // Up on the screen is up in the world, right is right (+x).
    EXPECT_GT(camera->worldToScreenPoint({0, 3, 10}).y, 300);
    EXPECT_GT(camera->worldToScreenPoint({1, 2, 10}).x, 400);
    auto [origin, dir] = camera->screenPointToRay({400, 300});
    EXPECT_TRUE(approx(normalized(dir), kForward));
    EXPECT_NEAR(origin.y, 2, 1e-3f);
}

TEST_F(SceneTest, OverlayQuadsCountedThenCleared) {
    render::drawOverlayQuad({0, 0, 10, 10}, {0, 0, 1, 1}, 0, {});
    render::drawWorldQuad(Mat4(1.0f), {0, 0, 1, 1}, 0, {});
    EXPECT_EQ(render::queuedOverlayQuads(), 1u);
    const auto& st = frame();
    EXPECT_EQ(st.overlayQuads, 1);
    EXPECT_EQ(st.worldQuads, 1);
    EXPECT_EQ(render::queuedOverlayQuads(), 0u);
    EXPECT_EQ(frame().overlayQuads, 0);
}

TEST_F(SceneTest, ParticlesBurstAgeAndPauseWithGameTime) {
    GameObject* fx = w.instantiate(particles::effect("sparks"), {0, 1, 5}, kIdentity);
    EXPECT_EQ(fx->name, "sparks(Clone)");
    auto* ps = fx->getComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    frame();
    int burst = ps->particleCount();
    EXPECT_EQ(burst, 40);  // full count at quality 2
    EXPECT_EQ(render::lastFrameStats().particles, burst);

    w.time().timeScale = 0;  // paused: particles stand still
    Vec3 before = ps->particles()[0].position;
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(ps->particleCount(), burst);
    EXPECT_TRUE(approx(ps->particles()[0].position, before));

    w.time().timeScale = 1;
    w.run(1.0f);  // sparks live under half a second and the burst does not repeat
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());

    // Looping smoke keeps emitting; stop() lets it run out.
    auto* smoke = w.instantiate(particles::effect("smoke"), {0, 0, 5}, kIdentity)
                      ->getComponent<ParticleSystem>();
    w.run(1.0f);
    EXPECT_GT(smoke->particleCount(), 5);
    smoke->stop();
    w.run(4.0f);
    EXPECT_EQ(smoke->particleCount(), 0);
    // An unknown effect is smoke, said once in the log.
    EXPECT_EQ(particles::effect("glitter")->name, "smoke");
    EXPECT_TRUE(log::contains("glitter"));
}

TEST_F(SceneTest, QualityLevelsClampAndDiffer) {
    QualitySettings::setLevel(7);
    EXPECT_EQ(QualitySettings::level(), 2);
    EXPECT_GT(QualitySettings::msaaSamples(), 0);
    QualitySettings::setLevel(1);
    EXPECT_EQ(QualitySettings::msaaSamples(), 0);
    EXPECT_LT(QualitySettings::drawDistanceScale(), 1.0f);
    // The lower level draws less far: an object at 90% of the far plane drops out.
    auto* distant = add("distant", {0, 0, 450}, mat);
    frame();
    EXPECT_FALSE(distant->isVisible());
    QualitySettings::setLevel(2);
    frame();
    EXPECT_TRUE(distant->isVisible());
}

}  // namespace

// Screen-wide plain quads (the dim behind a panel) leave the overlay and are folded into the
// colours of what lies below them; the result must be what blending them would have given.
TEST(Overlay, ScreenDimsFoldIntoWhatLiesBelow) {
    using render::detail::Quad;
    auto& plan = render::detail::plan();
    plan.width = 200, plan.height = 100;
    auto& overlay = render::detail::overlayQueue();
    auto& world = render::detail::worldQueue();
    overlay.clear(), world.clear();
    const Color dark{0, 0, 0, 0.5f}, red{1, 0, 0, 0.25f};
    render::drawOverlayQuad({5, 5, 20, 20}, {0, 0, 1, 1}, 7, {1, 1, 1, 1});       // 0: textured
    render::drawOverlayQuad({-10, -10, 220, 120}, {0, 0, 1, 1}, 0, dark);         // a dim
    render::drawOverlayQuad({10, 10, 50, 50}, {0, 0, 1, 1}, 0, {0, 1, 0, 0.5f});  // 1: plain, kept
    render::drawOverlayQuad({0, 0, 200, 100}, {0, 0, 1, 1}, 0, red);              // a dim
    render::drawOverlayQuad({0, 0, 200, 100}, {0, 0, 1, 1}, 3, dark);  // 2: textured: kept
    render::drawOverlayQuad({0, 0, 199, 100}, {0, 0, 1, 1}, 0, dark);  // 3: short of the edge
    render::drawWorldQuad(Mat4(1.0f), {0, 0, 1, 1}, 0, {});
    render::detail::foldDims(plan);
    ASSERT_EQ(overlay.size(), 4u);

    // Blending a colour under the dims, as the framebuffer would.
    auto blendUp = [&](Vec3 x, std::initializer_list<Color> dims) {
        for (const Color& d : dims) x = x * (1 - d.a) + Vec3(d.r, d.g, d.b) * d.a;
        return x;
    };
    auto folded = [](Vec3 x, Vec4 dim) { return x * dim.w + Vec3(dim); };
    for (Vec3 x : {Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(0.2f, 0.6f, 0.9f)}) {
        Vec3 both = blendUp(x, {dark, red}), top = blendUp(x, {red});
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(folded(x, plan.dim)[c], both[c], 1e-5f) << "the scene";
            EXPECT_NEAR(folded(x, world[0].dim)[c], both[c], 1e-5f) << "world quads";
            EXPECT_NEAR(folded(x, overlay[0].dim)[c], both[c], 1e-5f) << "below both dims";
            EXPECT_NEAR(folded(x, overlay[1].dim)[c], top[c], 1e-5f) << "between the dims";
        }
    }
    EXPECT_EQ(overlay[2].dim, Vec4(0, 0, 0, 1)) << "above every dim";
    EXPECT_EQ(overlay[3].dim, Vec4(0, 0, 0, 1));
    EXPECT_EQ(overlay[2].texture, 3u);
    EXPECT_FLOAT_EQ(overlay[3].corners[1].x, 199.f);

    // With no dim nothing changes.
    overlay.clear(), world.clear();
    render::drawOverlayQuad({0, 0, 50, 50}, {0, 0, 1, 1}, 0, dark);
    render::detail::foldDims(plan);
    EXPECT_EQ(overlay.size(), 1u);
    EXPECT_EQ(plan.dim, Vec4(0, 0, 0, 1));
    overlay.clear();
}

// A blended panel loses what opaque plain rectangles queued after it cover, and nothing else:
// checked pixel by pixel (centres), as the rasteriser would cover them.
TEST(Overlay, PanelsLoseOnlyWhatOpaqueFacesAboveCover) {
    using render::detail::Quad;
    auto& q = render::detail::overlayQueue();
    q.clear();
    const Color panel{0, 0, 0, 0.7f}, face{0.2f, 0.5f, 0.5f, 1}, glass{1, 1, 1, 0.5f};
    render::drawOverlayQuad({0, 0, 200, 120}, {0, 0, 1, 1}, 0, panel);    // 0: the panel
    render::drawOverlayQuad({10, 10, 80, 45.5f}, {0, 0, 1, 1}, 0, face);  // a button face
    render::drawOverlayQuad({150, 100, 90, 50}, {0, 0, 1, 1}, 0, face);   // past its corner
    render::drawOverlayQuad({20, 60, 100, 40}, {0, 0, 1, 1}, 5, panel);   // textured: no cover
    render::drawOverlayQuad({100, 60, 80, 40}, {0, 0, 1, 1}, 0, glass);   // blended: no cover
    render::drawOverlayQuad({2, 2, 8, 8}, {0, 0, 1, 1}, 0, face);         // too small to cut
    render::drawOverlayQuad({120, 5, 60, 40}, {0, 0, 1, 1}, 0, glass);    // 6: after a face...
    render::drawOverlayQuad({110, 0, 90, 50}, {0, 0, 1, 1}, 0, face);     // ...covered later
    const std::vector<Quad> before = q;
    render::detail::cutHiddenPanels(q);

    // How many times each queued colour paints pixel (x, y), and in which order.
    auto paints = [](const std::vector<Quad>& quads, float x, float y) {
        std::vector<std::pair<float, std::uint32_t>> out;
        for (const Quad& d : quads) {
            float x0 = std::min(d.corners[0].x, d.corners[1].x),
                  x1 = std::max(d.corners[0].x, d.corners[1].x);
            float y0 = std::min(d.corners[0].y, d.corners[3].y),
                  y1 = std::max(d.corners[0].y, d.corners[3].y);
            if (x >= x0 && x < x1 && y >= y0 && y < y1) out.push_back({d.color.a, d.texture});
        }
        return out;
    };
    int saved = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 250; ++x) {
            float cx = x + 0.5f, cy = y + 0.5f;
            auto was = paints(before, cx, cy), now = paints(q, cx, cy);
            // What is left is what was, less blended plain paint under a later opaque face.
            std::vector<std::pair<float, std::uint32_t>> expect;
            for (std::size_t i = 0; i < was.size(); ++i) {
                bool hidden = false;
                for (std::size_t j = i + 1; j < was.size(); ++j)
                    if (was[i].first < 1 && was[i].second == 0 && was[j].first >= 1 &&
                        was[j].second == 0 && !(cx < 10 && cy < 10))
                        hidden = true;
                if (!hidden) expect.push_back(was[i]);
            }
            ASSERT_EQ(now, expect) << "at " << x << ", " << y;
            saved += int(was.size() - now.size());
        }
    EXPECT_GT(saved, 80 * 45);
    q.clear();
}

// Plain rectangles of one colour queued one after the other join where they share a whole
// edge (a panel's middle row of pieces); nothing else joins, and every pixel is painted as
// often as before.
TEST(Overlay, PlainRectanglesSideBySideJoin) {
    using render::detail::Quad;
    auto& q = render::detail::overlayQueue();
    q.clear();
    const Color face{0.2f, 0.5f, 0.5f, 1}, glass{0, 0, 0, 0.7f};
    auto rect = [](float x0, float y0, float x1, float y1, render::TextureId t, Color c) {
        render::drawOverlayQuad({x0, y0, x1 - x0, y1 - y0}, {0, 0, 1, 1}, t, c);
    };
    rect(12, 0, 88, 10, 0, face);    // top strip
    rect(0, 10, 12, 50, 0, face);    // left edge
    rect(12, 10, 88, 50, 0, face);   // middle: joins the left edge
    rect(88, 10, 100, 50, 0, face);  // right edge: joins as well
    rect(12, 50, 88, 60, 0, face);   // bottom strip: narrower, stays
    rect(12, 60, 88, 70, 0, glass);  // another colour
    rect(12, 70, 88, 80, 7, face);   // textured
    rect(12, 80, 88, 90, 0, face);   // ...so this one stays apart from the strip above it
    rect(12, 90, 88, 95, 0, face);   // but takes the one after it
    rect(12, 96, 88, 99, 0, face);   // a gap: stays
    const std::vector<Quad> before = q;
    render::detail::joinPlainRects(q);
    ASSERT_EQ(q.size(), 7u);
    EXPECT_FLOAT_EQ(std::min(q[1].corners[0].x, q[1].corners[1].x), 0.f);
    EXPECT_FLOAT_EQ(std::max(q[1].corners[0].x, q[1].corners[1].x), 100.f);
    auto count = [](const std::vector<Quad>& quads, float x, float y) {
        std::vector<std::uint32_t> out;
        for (const Quad& d : quads) {
            float x0 = std::min(d.corners[0].x, d.corners[1].x),
                  x1 = std::max(d.corners[0].x, d.corners[1].x);
            float y0 = std::min(d.corners[0].y, d.corners[3].y),
                  y1 = std::max(d.corners[0].y, d.corners[3].y);
            if (x >= x0 && x < x1 && y >= y0 && y < y1) out.push_back(d.texture);
        }
        return out;
    };
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(count(q, x + 0.5f, y + 0.5f), count(before, x + 0.5f, y + 0.5f))
                << "at " << x << ", " << y;
    q.clear();
}

namespace {
// Stands in for the GL backend: notes when the scene is drawn.
struct RecordingGpu : render::detail::Gpu {
    std::function<void()> onDraw;
    int draws = 0;
    void drawScene(const render::detail::FramePlan&, render::FrameStats&) override {
        ++draws;
        if (onDraw) onDraw();
    }
    void finishFrame(const render::detail::FramePlan&, render::FrameStats&) override {}
    bool readPixels(int, int, std::vector<std::uint8_t>&) override { return false; }
    void meshReleased(const Mesh*) override {}
};
struct NotesItsEnd : Behaviour {
    bool* ended = nullptr;
    void Update() override { destroy(&gameObject()); }
    void OnDestroy() override { *ended = true; }
};
}  // namespace

// The plan points at the frame's renderers and materials: the scene must be drawn within the
// step, before the objects destroyed this frame are gone.
TEST_F(SceneTest, TheSceneIsDrawnBeforeTheFramesDestroys) {
    RecordingGpu gpu;
    render::detail::setGpu(&gpu);
    bool ended = false, endedBeforeDraw = false;
    MeshRenderer* r = add("doomed", {0, 0, 5}, mat);
    r->gameObject().addComponent<NotesItsEnd>()->ended = &ended;
    gpu.onDraw = [&] { endedBeforeDraw = ended; };
    w.step(1.0f / 60.0f);
    render::detail::setGpu(nullptr);
    EXPECT_EQ(gpu.draws, 1) << "drawn within the step, once";
    EXPECT_TRUE(ended);
    EXPECT_FALSE(endedBeforeDraw);
}

// Quality 2 is suggested only where a graphics processor draws; a level set by hand stays.
TEST(Quality, SuggestedByTheRenderer) {
    using render::detail::namesSoftwareRenderer;
    struct Case {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesSoftwareRenderer(c.renderer), c.software)
            << (c.renderer ? c.renderer : "(none)");

    EXPECT_EQ(QualitySettings::suggestedLevel(), 1) << "no context";
    RecordingGpu gpu;
    render::detail::setGpu(&gpu);
    render::detail::setSoftwareRenderer(true);
    EXPECT_TRUE(render::softwareRenderer());
    EXPECT_EQ(QualitySettings::suggestedLevel(), 1);
    render::detail::setSoftwareRenderer(false);
    EXPECT_EQ(QualitySettings::suggestedLevel(), 2);
    QualitySettings::setLevel(1);
    render::detail::applySuggestedQuality();
    EXPECT_EQ(QualitySettings::level(), 1) << "the level set stays";
    render::detail::setGpu(nullptr);
    EXPECT_FALSE(render::softwareRenderer());
}
