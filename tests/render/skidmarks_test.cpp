// Skid marks drawn from real wheel emitters: a cart sliding sideways on a ground box.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/render.h"
#include "platform/wheel.h"

using namespace ls;

namespace {

// Builds a four-wheeled cart on a flat box, lets it settle, then slides it and compares what
// SkidMarks draws with the segments the emitters hold. The emitters are the source of truth: the
// drawn count, the vertices and the tint are each checked against them. The order matters, since
// emitting is off while the cart settles, on for the slide, and off again before the segments are
// cleared.
TEST(SkidMarks, StripsFollowTheSegmentsAndClearWithTheEmitter) {
    log::setQuiet(true);
    World w;
    render::install(w);
    auto* g = w.create("ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0.
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<BoxCollider>(BoxDef{.size = {400, 1, 400}});
    auto* cart = w.create("cart");
    cart->transform().setPosition({0, 0.75f, 0});
    cart->addComponent<BoxCollider>(BoxDef{.size = {1.4f, 0.3f, 3}});
    auto* rb = cart->addComponent<Rigidbody>();
    rb->setMass(1000);
    std::vector<SkidMarkEmitter*> emitters;
    for (float z : {1.2f, -1.2f})
        for (float x : {-0.6f, 0.6f}) {
            auto* o = w.create("wheel", &cart->transform());
            o->transform().setLocalPosition({x, -0.15f, z});
            auto* wc = o->addComponent<WheelCollider>();
            wc->radius = 0.3f;
            wc->mass = 20;
            wc->suspensionDistance = 0.2f;
            emitters.push_back(o->addComponent<SkidMarkEmitter>());
        }
    auto* marks = w.create("SkidMarks")->addComponent<SkidMarks>();
    w.run(1.0f);
    EXPECT_EQ(marks->segmentsDrawn(), 0u);

    for (auto* e : emitters) e->emitting = true;
    // Equal x and z speeds send the cart off at 45 degrees to its wheels, so they slip sideways as
    // well as roll.
    rb->setVelocity({8, 0, 8});  // sliding sideways
    w.run(0.3f);
    std::size_t laid = 0;
    for (auto* e : emitters) laid += e->skidSegments().size();
    ASSERT_GT(laid, 4u);
    EXPECT_EQ(marks->segmentsDrawn(), laid);
    // Six vertices a segment, so the loop below can step by six and read v[i + 1] safely within
    // bounds.
    ASSERT_EQ(marks->vertices().size(), laid * 6);
    // Each strip lies across its segment, `width` wide, just above it, tinted by intensity.
    auto seg = emitters[0]->skidSegments().front();
    const auto& v = marks->vertices();
    std::size_t first = 0;
    // Finds the strip whose first edge is centred on the segment's start, raised by lift; without
    // a match, first stays 0.
    for (std::size_t i = 0; i < v.size(); i += 6)
        if (approx(Vec3(v[i].x, seg.from.y + marks->lift, v[i].z), v[i]) &&
            distance((v[i] + v[i + 1]) * 0.5f, seg.from + Vec3{0, marks->lift, 0}) < 1e-3f)
            first = i;
    Vec3 across = v[first + 1] - v[first];
    EXPECT_NEAR(length(across), marks->width, 1e-3f);
    EXPECT_NEAR(dot(across, seg.to - seg.from), 0, 1e-3f);
    EXPECT_NEAR(marks->vertexColors()[first].a, marks->color.a * clamp01(seg.intensity), 1e-5f);

    for (auto* e : emitters) {
        // Stopped before clearing, or the run that follows could lay new segments.
        e->emitting = false;
        e->clear();
    }
    w.run(0.6f);
    EXPECT_EQ(marks->segmentsDrawn(), 0u);
    EXPECT_TRUE(marks->vertices().empty());
}

}  // namespace
