#include <gtest/gtest.h>

#include "bike/BikeAnimation.h"
#include "bike/BikeControl.h"
#include "content/rider/mount.h"
#include "content/rider/rider.h"
#include "platform/log.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"

using namespace ls;

namespace {

constexpr float kLaneZ = -2;

// A small bike of the ride: body, two wheel models and the seated rider.
TemplateRef testBike() {
    static TemplateRef t = makeTemplate("TestBike", [](GameObject& bike) {
        World& w = bike.world();
        auto* rb = bike.addComponent<Rigidbody>();
        rb->setMass(300);
        auto* hull = bike.addComponent<BoxCollider>();
        hull->setSize({0.4f, 0.6f, 1.4f});
        hull->setCenter({0, 0.75f, 0});
        auto* control = bike.addComponent<BikeControl>();
        auto wheel = [&](const char* name, const char* axleName, float z) {
            GameObject* axle = w.create(axleName, &bike.transform());
            axle->transform().setLocalPosition({0, 0.3f, z});
            GameObject* model = w.create(name, &axle->transform());
            model->addComponent<SphereCollider>(SphereDef{.radius = 0.3f});
            return std::pair{model, axle};
        };
        auto [front, frontAxle] = wheel("WheelFront", "AxleFront", 0.75f);
        auto [back, backAxle] = wheel("WheelBack", "AxleBack", -0.75f);
        control->bikeWheels.wheels = {front, back, frontAxle, backAxle};
        GameObject* body = w.create("Body", &bike.transform());
        control->bikeSetting.MainBody = body;
        control->activeControl = true;
        // A seat pad that the rider's absence switches off.
        GameObject* seat = w.create("Seat", &body->transform());
        auto* pad = seat->addComponent<BoxCollider>();
        pad->setSize({0.3f, 0.1f, 0.5f});
        pad->setCenter({0, 0.8f, -0.25f});
        BikeAnimation* anim = content::rider::mountRider(bike, *body);
        anim->partOfMoto = pad;
        control->bikeSetting.bikerMan = anim->player;
    });
    return t;
}

// Crashes the ride controller has been told of since the fixture was made.
int crashBase = 0;
int crashesReported() {
    return Manager::run.crashes - crashBase;
}

class Crash : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    // A new ride scene (tables of cases start each case from one).
    void fresh() {
        world.reset();
        world = std::make_unique<World>();
        World& w = *world;
        log::setQuiet(true);
        log::clear();
        physics::resetLayerCollisions();
        SettingsStore::openInMemory();
        SettingsStore::deleteAll();
        Manager::gameOver = false;
        w.create("Manager")->addComponent<Manager>();
        crashBase = Manager::run.crashes;
        auto* g = w.create("road");
        g->tag = "street";
        g->transform().setPosition({0, -0.5f, 0});
        g->addComponent<BoxCollider>(BoxDef{.size = {400, 1, 40}});
        bike = w.instantiate(testBike(), {0, 0.2f, kLaneZ}, euler(0, 270, 0));
        control = bike->getComponent<BikeControl>();
        anim = bike->getComponent<BikeAnimation>();
        rider = anim->player.get();
    }

    // A crate standing on the road `ahead` units in front of the probe.
    GameObject* crateAhead(float ahead) {
        Transform& probe = anim->eventPoint->transform();
        Vec3 p = probe.position() + probe.forward() * (ahead + 0.5f);
        auto* c = world->create("crate");
        c->transform().setPosition({p.x, 1.0f, p.z});
        c->addComponent<BoxCollider>(BoxDef{.size = {1, 2, 1}});
        return c;
    }
    std::vector<Rigidbody*> limbs() { return rider->getComponentsInChildren<Rigidbody>(true); }
    bool ragdollLimp() {
        for (auto* rb : limbs())
            if (rb->isKinematic()) return false;
        for (auto* c : rider->getComponentsInChildren<Collider>(true))
            if (!c->enabled()) return false;
        return true;
    }
    bool ragdollFrozen() {
        for (auto* rb : limbs())
            if (!rb->isKinematic()) return false;
        for (auto* c : rider->getComponentsInChildren<Collider>(true))
            if (c->enabled()) return false;
        return true;
    }
    float worstJointGap() {
        float worst = 0;
        for (auto* j : rider->getComponentsInChildren<CharacterJoint>()) {
            Transform& child = j->transform();
            Vec3 held = child.parent()->transformPoint(child.localPosition());
            worst = std::max(worst, distance(held, child.position()));
        }
        return worst;
    }
    // Full throttle toward -x at `speed` game units, straight along the road.
    void rideAt(float speed) {
        control->myRigidbody->setVelocity(bike->transform().forward() * (speed / 2.7f));
        control->accelFwd = 1;
    }

    void step(float dt = 1.0f / 60) { world->step(dt); }
    void run(float seconds) { world->run(seconds); }

    std::unique_ptr<World> world;
    GameObject* bike = nullptr;
    GameObject* rider = nullptr;
    BikeControl* control = nullptr;
    BikeAnimation* anim = nullptr;
};

}  // namespace

TEST_F(Crash, FirstFrameSeatsTheRiderAndPlacesTheBike) {
    EXPECT_FALSE(anim->updateStop);
    step();
    EXPECT_TRUE(anim->updateStop);
    EXPECT_TRUE(control->stopCheckCrash);
    EXPECT_EQ(rider->transform().parent(), &control->bikeSetting.MainBody->transform());
    EXPECT_TRUE(ragdollFrozen());
    EXPECT_TRUE(anim->animator->enabled());
    EXPECT_TRUE(approx(bike->transform().position(), Vec3(0, 0.2f, kLaneZ)));
    run(1.0f);
    // On its wheels, the hands on the grips and the feet on the pegs.
    auto near = [&](const char* boneName, const Ref<GameObject>& target) {
        return distance(rider->transform().findDeep(boneName)->position(),
                        target->transform().position());
    };
    EXPECT_LT(near("LeftHand", anim->IKPoints.leftHand), 0.02f);
    EXPECT_LT(near("RightHand", anim->IKPoints.rightHand), 0.02f);
    EXPECT_LT(near("LeftFoot", anim->IKPoints.leftFoot), 0.02f);
    EXPECT_LT(near("RightFoot", anim->IKPoints.rightFoot), 0.02f);
    EXPECT_EQ(crashesReported(), 0);
}

TEST_F(Crash, ProbeFiresOnlyAboveSpeed35OnAForeignObjectInRace) {
    struct Case {
        const char* what;
        float speed;
        float ahead;  // crate distance in front of the probe; < 0: none
        const char* modeKey;
        bool crashes;
    };
    const Case cases[] = {
        {"at 36", 36, 0.5f, nullptr, true},
        {"at 35", 35, 0.5f, nullptr, false},
        {"beyond the probe's reach", 36, 1.2f, nullptr, false},
        {"nothing ahead", 80, -1, nullptr, false},
        {"in Demolition", 80, 0.5f, keys::Demolishion_Gameplay, false},
        {"in the City", 80, 0.5f, keys::City_Gameplay, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        if (c.modeKey) SettingsStore::setString(c.modeKey, "yes");
        step();  // seated and armed
        // The bike holds still while its speed is set by hand: only the probe's rule acts.
        control->setEnabled(false);
        control->myRigidbody->setKinematic(true);
        if (c.ahead >= 0) crateAhead(c.ahead);
        control->speed = c.speed;
        step();
        EXPECT_EQ(control->crash, c.crashes);
        EXPECT_EQ(anim->updateStop, !c.crashes);
        EXPECT_EQ(rider->transform().parent() == nullptr, c.crashes);
        EXPECT_EQ(anim->partOfMoto->enabled(), !c.crashes);
        EXPECT_EQ(anim->animator->enabled(), !c.crashes);
        EXPECT_EQ(c.crashes ? ragdollLimp() : ragdollFrozen(), true);
        EXPECT_FLOAT_EQ(anim->timer, c.crashes ? anim->RestTime : 0.0f);
    }
}

namespace {
// Leans and pitches the body model after the bike has set it, like the hardest lean and
// wheelie together.
struct Tilt : Behaviour {
    void LateUpdate() override { transform().setLocalRotation(euler(-35, 0, 40)); }
};
}  // namespace

TEST_F(Crash, HandsAndFeetStayPinnedThroughLeanAndWheelie) {
    step();
    control->bikeSetting.MainBody->addComponent<Tilt>();
    run(0.5f);
    for (auto [boneName, target] : {std::pair{"LeftHand", anim->IKPoints.leftHand},
                                    {"RightHand", anim->IKPoints.rightHand},
                                    {"LeftFoot", anim->IKPoints.leftFoot},
                                    {"RightFoot", anim->IKPoints.rightFoot}}) {
        Transform& b = *rider->transform().findDeep(boneName);
        EXPECT_LT(distance(b.position(), target->transform().position()), 0.02f) << boneName;
        EXPECT_LT(angle(b.rotation(), target->transform().rotation()), 1.0f) << boneName;
    }
}

TEST_F(Crash, CrashReportsOnceRagdollFallsAndContinueRestoresTheRide) {
    step();
    EXPECT_TRUE(control->stopCheckCrash);
    rideAt(45);
    crateAhead(6);
    for (int i = 0; i < 120 && !control->crash; ++i) step();
    ASSERT_TRUE(control->crash);
    float crashX = bike->transform().position().x;
    EXPECT_LT(crashX, -3);  // it rode toward -x before it hit
    step();                 // the bike's next frame hands the crash to the ride
    EXPECT_EQ(crashesReported(), 1);
    EXPECT_TRUE(Manager::gameOver);
    EXPECT_FALSE(control->stopCheckCrash);
    EXPECT_NEAR(control->myPositionBikeX, crashX, 0.5f);
    crashX = control->myPositionBikeX;

    // Down: the rider lies as a ragdoll, in one piece, for as long as the game is over.
    run(8.0f);
    EXPECT_EQ(crashesReported(), 1);
    EXPECT_TRUE(ragdollLimp());
    EXPECT_FALSE(anim->updateStop);
    EXPECT_EQ(anim->timer, 0);
    EXPECT_EQ(rider->transform().parent(), nullptr);
    EXPECT_LT(rider->transform().findDeep("Pelvis")->position().y, 0.5f);
    EXPECT_LT(worstJointGap(), 0.05f);

    // Continued after the video. The crate is cleared away.
    world->destroy(world->find("crate"));
    Manager::Instance->ContinueAfterWatchVideo();
    EXPECT_FALSE(Manager::gameOver);
    step();  // the rider is seated again
    EXPECT_TRUE(anim->updateStop);
    EXPECT_FALSE(control->crash);
    EXPECT_EQ(rider->transform().parent(), &control->bikeSetting.MainBody->transform());
    EXPECT_TRUE(approx(rider->transform().localPosition(), anim->myPosition));
    EXPECT_LT(angle(rider->transform().localRotation(), anim->myRotation), 0.01f);
    EXPECT_TRUE(ragdollFrozen());
    EXPECT_TRUE(anim->animator->enabled());
    step();  // the bike is put back on its start lane at the crash distance and re-armed
    EXPECT_TRUE(control->stopCheckCrash);
    Vec3 p = bike->transform().position();
    EXPECT_NEAR(p.x, crashX, 0.05f);
    EXPECT_NEAR(p.z, kLaneZ, 0.05f);
    Vec3 e = bike->transform().eulerAngles();
    EXPECT_NEAR(e.y, 270, 0.5f);
    EXPECT_NEAR(deltaAngle(0, e.x), 0, 0.5f);
    EXPECT_NEAR(deltaAngle(0, e.z), 0, 0.5f);
    run(0.5f);  // the seated pose is the animator's again, limbs back in place
    EXPECT_LT(distance(rider->transform().findDeep("LeftHand")->position(),
                       anim->IKPoints.leftHand->transform().position()),
              0.02f);

    // And it can crash again.
    rideAt(45);
    crateAhead(6);
    for (int i = 0; i < 120 && !control->crash; ++i) step();
    ASSERT_TRUE(control->crash);
    step();
    EXPECT_EQ(crashesReported(), 2);
    EXPECT_TRUE(ragdollLimp());
}

// At 150 or 220 the bike covers about a probe's length in a frame: wherever the wall stands
// within that frame's travel, riding into it is a crash.
TEST_F(Crash, AHeadOnHitAtSpeedCrashesWhereverTheWallFallsInTheFrame) {
    for (float speed : {150.0f, 220.0f}) {
        float perFrame = speed / 2.7f / 60;
        for (float part : {0.0f, 0.2f, 0.4f, 0.6f, 0.8f}) {
            SCOPED_TRACE(testing::Message() << "speed " << speed << ", part " << part);
            fresh();
            step();
            rideAt(speed);
            GameObject* wall = crateAhead(4 * perFrame + part * perFrame);
            wall->getComponent<BoxCollider>()->setSize({1, 3, 12});
            for (int i = 0; i < 60 && !control->crash; ++i) step();
            EXPECT_TRUE(control->crash);
        }
    }
}

TEST_F(Crash, RiderStaysDownWhileLodgedAtSpeedAndRisesRestTimeAfter) {
    step();
    // The game is not over (a continue was granted before): the restore follows the timer.
    control->setEnabled(false);
    control->myRigidbody->setKinematic(true);
    crateAhead(0.5f);
    control->speed = 50;
    step();
    ASSERT_FALSE(anim->updateStop);
    Manager::gameOver = false;
    run(6.0f);  // still pressed against the crate at speed: the timer is held
    EXPECT_FALSE(anim->updateStop);
    EXPECT_FLOAT_EQ(anim->timer, anim->RestTime);
    control->speed = 20;  // slowed down: the timer runs
    run(anim->RestTime - 0.1f);
    EXPECT_FALSE(anim->updateStop);
    run(0.2f);
    EXPECT_TRUE(anim->updateStop);
    EXPECT_TRUE(ragdollFrozen());
}

TEST_F(Crash, IKReleasesOnlyTheRightHandWhenSwitchedOffAndIgnoresMissingTargets) {
    anim->IKPoints.leftFoot.reset();  // no target: that limb keeps its animated pose
    step();
    auto* a = anim->animator.get();
    EXPECT_FLOAT_EQ(a->getIKPositionWeight(AvatarIKGoal::LeftFoot), 1);
    Transform& foot = *rider->transform().findDeep("LeftFoot");
    EXPECT_GT(distance(foot.position(), world->find("IK_LeftFoot")->transform().position()), 0.05f);

    anim->ikActive = false;
    step();
    EXPECT_FLOAT_EQ(a->getIKPositionWeight(AvatarIKGoal::RightHand), 0);
    EXPECT_FLOAT_EQ(a->getIKRotationWeight(AvatarIKGoal::RightHand), 0);
    for (auto g : {AvatarIKGoal::LeftHand, AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
        EXPECT_FLOAT_EQ(a->getIKPositionWeight(g), 1);
        EXPECT_FLOAT_EQ(a->getIKRotationWeight(g), 1);
    }
    EXPECT_GT(distance(rider->transform().findDeep("RightHand")->position(),
                       anim->IKPoints.rightHand->transform().position()),
              0.05f);
    anim->ikActive = true;
    step();
    EXPECT_LT(distance(rider->transform().findDeep("RightHand")->position(),
                       anim->IKPoints.rightHand->transform().position()),
              0.02f);
}

TEST_F(Crash, DestroyingTheRiderBehaviourClearsGameOver) {
    Manager::gameOver = true;
    world->destroy(bike);
    step();
    EXPECT_FALSE(Manager::gameOver);
}
