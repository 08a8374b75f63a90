/*
 * Puts the template rider into a small physics world and checks how it is posed, thrown, frozen,
 * animated and dressed. The fixture supplies a ground box and one rider per test; the tests then
 * switch between the two owners of the limbs, the animator holding a pose and the physics bodies
 * falling under gravity. World time moves only through run and step, so a check made after one of
 * them sees the simulated result. The gesture test builds its own world, since it needs neither
 * ground nor height.
 */
#include "bike/Ragdoll.h"

#include <gtest/gtest.h>

#include "bike/animationBiker.h"
#include "bike/ragdollDisable.h"
#include "content/rider/rider.h"
#include "platform/log.h"
#include "platform/physics.h"

using namespace ls;

namespace {

// The ground box is 1 high and centred at y = -0.5, so its top lies at y = 0, and the rider starts
// 0.6 above it. That gap gives a loose ragdoll room to fall, and a wrongly loosened one shows up
// as a lower pelvis.
struct RiderWorld : ::testing::Test {
    World w;
    GameObject* rider = nullptr;
    void SetUp() override {
        log::setQuiet(true);
        physics::resetLayerCollisions();
        auto* g = w.create("ground");
        g->transform().setPosition({0, -0.5f, 0});
        g->addComponent<BoxCollider>(BoxDef{.size = {50, 1, 50}});
        rider = w.instantiate(content::rider::riderTemplate(), {0, 0.6f, 0}, kIdentity);
    }
    // The result of findDeep is dereferenced unchecked, so a name that is not in the model breaks
    // the run instead of failing one expectation.
    Transform& bone(const char* n) { return *rider->transform().findDeep(n); }
    // Largest gap between where a limb's joint is and where its parent limb holds it.
    float worstJointGap() {
        float worst = 0;
        for (auto* j : rider->getComponentsInChildren<CharacterJoint>()) {
            Transform& child = j->transform();
            Transform& parent = *child.parent();
            Vec3 held = parent.transformPoint(child.localPosition());
            worst = std::max(worst, distance(held, child.position()));
        }
        return worst;
    }
};

}  // namespace

TEST_F(RiderWorld, SeatedModelIsKinematicAndItsRagdollFallsInOnePiece) {
    EXPECT_EQ(rider->name, "Rider(Clone)");
    auto bodies = rider->getComponentsInChildren<Rigidbody>();
    ASSERT_EQ(bodies.size(), content::rider::kLimbBodies);
    EXPECT_EQ(rider->getComponentsInChildren<CapsuleCollider>().size(),
              content::rider::kLimbBodies);
    // The limbs form one tree, so n bodies need n - 1 joints. The root limb hangs from no other.
    EXPECT_EQ(rider->getComponentsInChildren<CharacterJoint>().size(),
              content::rider::kLimbBodies - 1);
    for (auto* rb : bodies) EXPECT_TRUE(rb->isKinematic()) << rb->gameObject().name;

    w.run(0.5f);  // the animator holds the riding pose; nothing falls
    float seatedPelvis = bone("Pelvis").position().y;
    EXPECT_NEAR(seatedPelvis, 0.6f + content::rider::kPelvisHeight, 1e-3f);
    EXPECT_EQ(rider->getComponent<Animator>()->currentState(), "riding");

    // Thrown: the animator lets go and the bodies fall under gravity.
    rider->getComponent<Animator>()->setEnabled(false);
    // The animator is switched off first, because while it runs it holds the riding pose the
    // bodies have to leave.
    ragdoll::setBodies(*rider, true, true);
    w.run(3.0f);
    for (auto* rb : bodies) EXPECT_FALSE(rb->isKinematic());
    EXPECT_LT(bone("Pelvis").position().y, 0.4f);
    EXPECT_LT(worstJointGap(), 0.05f);
    // Every limb rests above the ground, none sank through it.
    for (auto* rb : bodies) EXPECT_GT(rb->transform().position().y, -0.05f) << rb->name();
}

TEST_F(RiderWorld, DisplayRiderStaysFrozenButHittableAndTakesItsTrigger) {
    // A display model: even a model left physical by its builder is frozen.
    ragdoll::setBodies(*rider, true, false);
    // The freeze is called directly, before any frame has run, so the checks below see its
    // immediate effect and not something the simulation did later.
    auto* freeze = rider->addComponent<ragdollDisable>();
    freeze->player = rider;
    freeze->DisableRagdoll(false);
    for (auto* rb : rider->getComponentsInChildren<Rigidbody>()) EXPECT_TRUE(rb->isKinematic());
    for (auto* c : rider->getComponentsInChildren<Collider>()) EXPECT_TRUE(c->enabled());
    freeze->DisableRagdoll(true);  // the argument changes nothing
    for (auto* rb : rider->getComponentsInChildren<Rigidbody>()) EXPECT_TRUE(rb->isKinematic());

    rider->addComponent<animationBiker>();
    w.run(0.5f);
    EXPECT_EQ(rider->getComponent<Animator>()->currentState(), "NewState");
    EXPECT_NEAR(bone("Pelvis").position().y, 0.6f + content::rider::kPelvisHeight, 1e-3f);
}

TEST(RiderAnimator, GarageGesturesSettleIntoIdle) {
    log::setQuiet(true);
    World w;
    auto* r = w.instantiate(content::rider::riderTemplate(), kZero, kIdentity);
    auto* a = r->getComponent<Animator>();
    for (const char* s : {"riding", "NewState", "idle", "crossedarms", "checkwatch",
                          "crossarmshigh", "salute", "idleafterwatch"})
        EXPECT_TRUE(a->controller()->hasState(s)) << s;
    a->crossFade("checkwatch", 0.3f);
    // Nothing is requested after the cross-fade: the controller moves on by itself, to
    // idleafterwatch by 2.8 s and to idle by 5.3 s in total.
    w.run(2.8f);
    EXPECT_EQ(a->currentState(), "idleafterwatch");
    w.run(2.5f);
    EXPECT_EQ(a->currentState(), "idle");
}

TEST_F(RiderWorld, DressingTheRiderRendererDressesEveryLimb) {
    MeshRenderer* main = content::rider::riderRenderer(*rider);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->gameObject().name, "Torso");
    ASSERT_GE(main->sharedMaterials.size(), 2u);
    auto skin = Material::make({0.2f, 0.5f, 0.9f, 1});
    auto mats = main->materials();
    // mats is a copy, so the new material reaches the renderer only through setMaterials. Both
    // slots take the same object, which lets the limbs be compared with skin by identity.
    mats[0] = mats[1] = skin;
    main->setMaterials(mats);
    w.step(1.0f / 60);
    auto renderers = rider->getComponentsInChildren<MeshRenderer>();
    EXPECT_EQ(renderers.size(), content::rider::kBones.size());
    for (auto* r : renderers) {
        ASSERT_EQ(r->sharedMaterials.size(), 2u) << r->name();
        EXPECT_EQ(r->sharedMaterials[0], skin) << r->name();
        EXPECT_EQ(r->sharedMaterials[1], skin) << r->name();
    }
}
