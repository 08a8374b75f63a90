#include "platform/physics.h"

#include <gtest/gtest.h>

using namespace ls;

namespace {

struct Recorder : Component {
    std::vector<std::string> log;
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("enter " + c.gameObject->name);
    }
    void OnCollisionExit(const Collision& c) override {
        log.push_back("exit " + c.gameObject->name);
    }
    void OnTriggerEnter(Component& other) override {
        auto& o = other.gameObject();
        log.push_back("tenter " + o.name + " " + o.tag + " " + std::to_string(o.layer));
    }
    void OnTriggerExit(Component& other) override {
        log.push_back("texit " + other.gameObject().name);
    }
    int count(const std::string& s) const {
        return static_cast<int>(std::count(log.begin(), log.end(), s));
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { physics::resetLayerCollisions(); }
    GameObject* ground(float top = 0) {
        auto* g = w.create("ground");
        g->tag = "street";
        g->transform().setPosition({0, top - 0.5f, 0});
        g->addComponent<BoxCollider>(BoxDef{.size = {200, 1, 200}});
        return g;
    }
    GameObject* box(const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}) {
        auto* b = w.create(name);
        b->transform().setPosition(at);
        b->addComponent<BoxCollider>(BoxDef{.size = size});
        b->addComponent<Rigidbody>();
        return b;
    }
    World w;
};

TEST_F(PhysicsTest, FallingBoxComesToRestOnTheGround) {
    ground();
    auto* b = box("crate", {0, 5, 0});
    w.run(3.0f);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(length(b->getComponent<Rigidbody>()->velocity()), 0.05f);
    // Rotated sideways by a tilted start, it still lands flat on a face.
    auto* s = w.create("ball");
    s->transform().setPosition({5, 3, 0});
    s->addComponent<SphereCollider>(SphereDef{.radius = 0.25f});
    s->addComponent<Rigidbody>();
    w.run(2.0f);
    EXPECT_NEAR(s->transform().position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExitOnceWithTheOtherObject) {
    auto* zone = w.create("zone");
    zone->transform().setPosition({0, 0, 0});
    auto* tc = zone->addComponent<BoxCollider>();
    tc->setSize({2, 2, 2});
    tc->setTrigger(true);
    auto* zoneLog = zone->addComponent<Recorder>();

    auto* mover = box("rider", {0, 6, 0}, {0.5f, 0.5f, 0.5f});
    mover->tag = "Player";
    mover->layer = 9;
    auto* moverLog = mover->addComponent<Recorder>();
    w.run(3.0f);  // falls through the zone (nothing to land on)
    EXPECT_EQ(zoneLog->count("tenter rider Player 9"), 1);
    EXPECT_EQ(zoneLog->count("texit rider"), 1);
    EXPECT_EQ(moverLog->count("tenter zone Untagged 0"), 1);
    EXPECT_EQ(moverLog->count("texit zone"), 1);
    EXPECT_LT(mover->transform().position().y, -5.0f);  // a trigger does not stop it
}

TEST_F(PhysicsTest, StaticTriggerIgnoresStaticColliders) {
    auto* zone = w.create("zone");
    auto* tc = zone->addComponent<SphereCollider>();
    tc->setTrigger(true);
    auto* log = zone->addComponent<Recorder>();
    ground(0.2f);
    w.run(0.5f);
    EXPECT_TRUE(log->log.empty());
}

TEST_F(PhysicsTest, RaycastHonoursLayerMaskTriggersAndCompoundChildren) {
    ground();
    auto* wall = w.create("wall");
    wall->layer = 8;
    wall->transform().setPosition({0, 1, 5});
    wall->addComponent<BoxCollider>(BoxDef{.size = {4, 2, 1}});
    auto* glass = w.create("glass");
    glass->transform().setPosition({0, 1, 3});
    auto* gc = glass->addComponent<BoxCollider>();
    gc->setSize({4, 2, 0.2f});
    gc->setTrigger(true);

    // A body whose child collider sits on another layer than the body.
    auto* car = box("car", {0, 1, 10}, {2, 1, 2});
    car->getComponent<Rigidbody>()->setKinematic(true);
    auto* roof = w.create("roof", &car->transform());
    roof->layer = 10;
    roof->transform().setLocalPosition({0, 0.8f, 0});
    roof->addComponent<BoxCollider>(BoxDef{.size = {2, 1, 2}});

    RaycastHit hit;
    ASSERT_TRUE(physics::raycast({0, 1, 0}, {0, 0, 1}, 100, physics::kAllLayers, hit));
    EXPECT_EQ(hit.gameObject, wall);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr);

    ASSERT_TRUE(physics::raycast({0, 1, 0}, {0, 0, 1}, 100, physics::kAllLayers, hit, true));
    EXPECT_EQ(hit.gameObject, glass);

    ASSERT_TRUE(physics::raycast({0, 1, 0}, {0, 0, 1}, 100, ~Layers::mask(8), hit));
    EXPECT_EQ(hit.gameObject, car);
    EXPECT_EQ(hit.rigidbody, car->getComponent<Rigidbody>());

    ASSERT_TRUE(physics::raycast({0, 2, 0}, {0, 0, 1}, 100, Layers::mask(10), hit));
    EXPECT_EQ(hit.gameObject, roof);
    EXPECT_EQ(hit.rigidbody, car->getComponent<Rigidbody>());

    EXPECT_FALSE(physics::raycast({0, 1, 0}, {0, 0, 1}, 4.0f, physics::kAllLayers, hit));
    EXPECT_FALSE(physics::raycast({0, 1, 0}, {0, 0, 0}, 100, physics::kAllLayers, hit));

    auto all = physics::raycastAll({0, 1.4f, 0}, {0, 0, 1}, 100, physics::kAllLayers);
    ASSERT_EQ(all.size(), 3u);  // wall, car, roof (the trigger skipped)
    EXPECT_EQ(all[0].gameObject, wall);
    EXPECT_LE(all[1].distance, all[2].distance);

    // Cast together, a fan of rays finds what each finds alone, in the same order: straight,
    // oblique, from the side, one that misses, one of no length and one with no reach.
    std::vector<Ray> fan{{{0, 1.4f, 0}, {0, 0, 1}, 100},  {{1.5f, 0.5f, -2}, {-0.1f, 0.02f, 1}, 40},
                         {{-6, 1.8f, 10}, {1, 0, 0}, 12}, {{0, 20, 0}, {0, 0, 1}, 100},
                         {{0, 1, 0}, {0, 0, 0}, 100},     {{0, 1, 0}, {0, 0, 1}, 0}};
    for (bool triggers : {false, true}) {
        auto many = physics::raycastAllMany(fan, physics::kAllLayers, triggers);
        ASSERT_EQ(many.size(), fan.size());
        for (std::size_t i = 0; i < fan.size(); ++i) {
            auto one = physics::raycastAll(fan[i].origin, fan[i].direction, fan[i].maxDistance,
                                           physics::kAllLayers, triggers);
            ASSERT_EQ(many[i].size(), one.size()) << "ray " << i;
            for (std::size_t k = 0; k < one.size(); ++k) {
                EXPECT_EQ(many[i][k].collider, one[k].collider) << "ray " << i;
                EXPECT_EQ(many[i][k].distance, one[k].distance) << "ray " << i;
                EXPECT_EQ(many[i][k].normal, one[k].normal) << "ray " << i;
            }
        }
        EXPECT_FALSE(many[1].empty());
        EXPECT_FALSE(many[2].empty());
        EXPECT_TRUE(many[3].empty());
    }
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushes) {
    ground();
    auto* pusher = box("pusher", {-3, 0.5f, 0});
    auto* rb = pusher->getComponent<Rigidbody>();
    rb->setKinematic(true);
    auto* crate = box("crate", {0, 0.5f, 0});
    w.run(0.5f);
    for (int i = 0; i < 100; ++i) {
        pusher->transform().translate({0.04f, 0, 0}, Space::World);
        w.step(0.02f);
    }
    EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 1.8f);  // shoved ahead of it
    EXPECT_NEAR(rb->velocity().x, 2.0f, 0.05f);
    // movePosition: there after the next step, with the motion's velocity.
    rb->movePosition({1.1f, 0.5f, 0});
    w.step(0.02f);
    EXPECT_NEAR(pusher->transform().position().x, 1.1f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 5.0f, 0.05f);
}

TEST_F(PhysicsTest, SettingATransformTeleportsABodyAndKeepsItsVelocity) {
    auto* b = box("b", {0, 0, 0});
    auto* rb = b->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({1, 0, 0});
    w.run(1.0f);
    EXPECT_NEAR(b->transform().position().x, 1.0f, 0.03f);
    b->transform().setPosition({3600, 5, 0});
    RaycastHit hit;
    EXPECT_TRUE(physics::raycast({3600, 10, 0}, {0, -1, 0}, 20, physics::kAllLayers, hit));
    w.run(1.0f);
    EXPECT_NEAR(b->transform().position().x, 3601.0f, 0.03f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    // Drawn where it is, not half way from the old place.
    Pose p = rb->renderPose(0.5f);
    EXPECT_NEAR(p.position.x, b->transform().position().x - 0.01f, 0.02f);
    // Between two steps: half way at alpha 0.5, and a small nudge by game code rides along.
    w.step(0.02f);
    Vec3 last = b->transform().position();
    EXPECT_NEAR(rb->renderPose(0.5f).position.x, last.x - 0.01f, 1e-4f);
    EXPECT_NEAR(rb->renderPose(0.0f).position.x, last.x - 0.02f, 1e-4f);
    b->transform().setPosition(last + Vec3{0, 0.1f, 0});
    EXPECT_NEAR(rb->renderPose(0.5f).position.y, last.y + 0.1f, 1e-4f);
    EXPECT_NEAR(rb->renderPose(0.5f).position.x, last.x - 0.01f, 1e-4f);
}

TEST_F(PhysicsTest, ContactEnterOncePerPairAndExitWhenLifted) {
    ground();
    auto* g = w.find("ground");
    auto* groundLog = g->addComponent<Recorder>();
    auto* b = w.create("bike");
    b->transform().setPosition({0, 2, 0});
    b->addComponent<Rigidbody>();
    auto* bikeLog = b->addComponent<Recorder>();
    // Two colliders on one body touching the same ground: two pairs.
    for (float x : {-0.6f, 0.6f}) {
        auto* part = w.create("wheel", &b->transform());
        part->transform().setLocalPosition({x, 0, 0});
        part->addComponent<SphereCollider>(SphereDef{.radius = 0.3f});
    }
    w.run(2.0f);
    EXPECT_EQ(groundLog->count("enter wheel"), 2);
    EXPECT_EQ(bikeLog->count("enter ground"), 2);
    EXPECT_EQ(bikeLog->count("exit ground"), 0);
    b->transform().setPosition({0, 5, 0});
    b->getComponent<Rigidbody>()->setVelocity({0, 5, 0});
    w.run(0.3f);
    EXPECT_EQ(bikeLog->count("exit ground"), 2);
}

namespace {
struct NormalRecorder : Component {
    std::vector<Vec3> normals;
    void OnCollisionEnter(const Collision& c) override { normals.push_back(c.normal); }
};
}  // namespace

// Collision::normal points from the other collider towards the one told. The pair is kept in
// the order the colliders were made, so both orders are tried.
TEST(PhysicsContacts, NormalPointsFromTheOtherColliderTowardsTheReceiver) {
    const struct {
        const char* what;
        bool movingFirst;
        Vec3 start, velocity;
        Vec3 obstacleAt, obstacleSize;
        Vec3 toMover;  // the normal the moving box is told
    } cases[] = {
        {"landing, ground made first",
         false,
         {0, 2, 0},
         {0, 0, 0},
         {0, -0.5f, 0},
         {20, 1, 20},
         {0, 1, 0}},
        {"landing, box made first",
         true,
         {0, 2, 0},
         {0, 0, 0},
         {0, -0.5f, 0},
         {20, 1, 20},
         {0, 1, 0}},
        {"into a wall ahead", false, {0, 0, 0}, {0, 0, 6}, {0, 0, 3}, {4, 4, 1}, {0, 0, -1}},
        {"into a wall on the left", true, {0, 0, 0}, {-6, 0, 0}, {-3, 0, 0}, {1, 4, 4}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        physics::resetLayerCollisions();
        World w;
        NormalRecorder *moverLog = nullptr, *obstacleLog = nullptr;
        auto makeMover = [&] {
            auto* b = w.create("box");
            b->transform().setPosition(c.start);
            b->addComponent<BoxCollider>();
            auto* rb = b->addComponent<Rigidbody>();
            rb->setUseGravity(c.velocity == Vec3{0, 0, 0});
            rb->setVelocity(c.velocity);
            moverLog = b->addComponent<NormalRecorder>();
        };
        auto makeObstacle = [&] {
            auto* o = w.create("obstacle");
            o->transform().setPosition(c.obstacleAt);
            o->addComponent<BoxCollider>(BoxDef{.size = c.obstacleSize});
            obstacleLog = o->addComponent<NormalRecorder>();
        };
        if (c.movingFirst) makeMover();
        makeObstacle();
        if (!c.movingFirst) makeMover();
        w.run(1.5f);
        ASSERT_FALSE(moverLog->normals.empty()) << c.what;
        ASSERT_FALSE(obstacleLog->normals.empty()) << c.what;
        EXPECT_LT(distance(moverLog->normals[0], c.toMover), 0.05f) << c.what;
        EXPECT_LT(distance(obstacleLog->normals[0], -c.toMover), 0.05f) << c.what;
    }
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
    ground();
    auto* g = w.find("ground");
    g->layer = 12;
    auto* ghost = box("ghost", {0, 2, 0});
    ghost->layer = 13;
    physics::ignoreLayerCollision(12, 13);
    auto* solid = box("solid", {3, 2, 0});
    w.run(1.5f);
    EXPECT_LT(ghost->transform().position().y, -2.0f);
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, ForcesConstraintsAndCentreOfMass) {
    auto* b = box("b", {0, 0, 0});
    auto* rb = b->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setMass(2);
    rb->setConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
    rb->addForce({0, 10, 4}, ForceMode::Impulse);
    rb->addForceAtPosition({0, 0, 10}, {1, 0, 0}, ForceMode::Impulse);
    w.run(1.0f);
    EXPECT_NEAR(rb->velocity().z, 7.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
    EXPECT_NEAR(length(rb->angularVelocity()), 0.0f, 1e-6f);
    EXPECT_NEAR(b->transform().position().y, 0.0f, 1e-5f);

    rb->setCenterOfMass({0, -0.5f, 0});
    w.run(0.1f);
    EXPECT_NEAR(rb->worldCenterOfMass().y, b->transform().position().y - 0.5f, 1e-4f);
    // Moving the centre of mass does not move the object.
    EXPECT_NEAR(b->transform().position().y, 0.0f, 1e-4f);

    rb->setDrag(10);
    w.run(1.0f);
    EXPECT_LT(length(rb->velocity()), 0.01f);

    // A set inertia answers a torque impulse with impulse / inertia.
    auto* spinner = box("spinner", {10, 0, 0});
    auto* sb = spinner->getComponent<Rigidbody>();
    sb->setUseGravity(false);
    sb->setAngularDrag(0);
    sb->setInertiaTensor({2, 4, 8});
    w.step(0.02f);
    sb->addTorque({0, 8, 0}, ForceMode::Impulse);
    EXPECT_NEAR(sb->angularVelocity().y, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, InactiveAndDisabledCollidersTakeNoPart) {
    ground();
    auto* g = w.find("ground");
    auto* b = box("b", {0, 3, 0});
    g->getComponent<BoxCollider>()->setEnabled(false);
    w.run(0.5f);
    EXPECT_LT(b->transform().position().y, 2.0f);
    g->getComponent<BoxCollider>()->setEnabled(true);
    b->transform().setPosition({0, 3, 0});
    b->getComponent<Rigidbody>()->setVelocity({0, 0, 0});
    w.run(2.0f);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);
    b->setActive(false);
    Vec3 at = b->transform().position();
    g->setActive(false);
    w.run(0.5f);
    EXPECT_TRUE(approx(b->transform().position(), at));
    RaycastHit hit;
    EXPECT_FALSE(physics::raycast({0, 5, 0}, {0, -1, 0}, 20, physics::kAllLayers, hit));
}

// Bodies and colliders made from definitions, then changed through setters while they are in
// the world: each change reaches the next step, and only through the setter.
TEST_F(PhysicsTest, DefinitionsMakeBodiesAndSettersReachThemInTheWorld) {
    GameObject* g = w.create("ground");
    g->transform().setPosition({0, -0.5f, 0});
    auto* floor = g->addComponent<BoxCollider>(BoxDef{.size = {200, 1, 200}});
    GameObject* b = w.create("b");
    b->transform().setPosition({0, 3, 0});
    auto* shape = b->addComponent<BoxCollider>(BoxDef{.center = {0, 0.5f, 0}});
    auto* rb = b->addComponent<Rigidbody>(BodyDef{.mass = 5, .isKinematic = true});
    EXPECT_EQ(rb->mass(), 5.0f);
    w.run(0.5f);
    EXPECT_NEAR(b->transform().position().y, 3.0f, 1e-4f);  // kinematic: it stays

    rb->setKinematic(false);
    w.run(2.0f);
    // Resting on the centre it was made with: its object half a box above the box's bottom.
    EXPECT_NEAR(b->transform().position().y, 0.0f, 0.03f);

    shape->setSize({1, 3, 1});  // three times as tall: from a metre below the object to two above
    RaycastHit hit;
    w.run(2.0f);
    ASSERT_TRUE(physics::raycast({0, 10, 0}, {0, -1, 0}, 20, physics::kAllLayers, hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 0.05f);
    EXPECT_NEAR(b->transform().position().y, 1.0f, 0.05f);

    floor->setTrigger(true);  // the ground lets it through
    w.run(1.0f);
    EXPECT_LT(b->transform().position().y, -1.0f);

    rb->setUseGravity(false);
    rb->setVelocity({0, 0, 0});
    w.run(0.5f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-4f);
    rb->setConstraints(RigidbodyConstraints::FreezePositionX);
    w.step(0.02f);
    rb->addForce({50, 0, 50}, ForceMode::Impulse);
    w.run(0.2f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-3f);
}

TEST_F(PhysicsTest, DestroyedObjectsLeaveThePhysicsWorld) {
    ground();
    auto* b = box("b", {0, 3, 0});
    w.run(0.2f);
    auto* pw = w.system<physics::PhysicsWorld>();
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(pw->bodyCount(), 1u);
    w.destroy(b);
    w.run(0.2f);
    EXPECT_EQ(pw->bodyCount(), 0u);
    EXPECT_EQ(pw->colliderCount(), 1u);
}

std::vector<Vec3> runPile() {
    World w;
    auto* g = w.create("ground");
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<BoxCollider>(BoxDef{.size = {50, 1, 50}});
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 12; ++i) {
        auto* b = w.create("b");
        b->transform().setPosition({0.13f * (i % 3), 0.6f + 1.1f * i, 0.07f * (i % 2)});
        b->transform().setRotation(euler(7.0f * i, 3.0f * i, 0));
        b->addComponent<BoxCollider>();
        b->addComponent<Rigidbody>();
        boxes.push_back(b);
    }
    w.run(4.0f);
    std::vector<Vec3> out;
    for (auto* b : boxes) out.push_back(b->transform().position());
    return out;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsGiveIdenticalPoses) {
    auto a = runPile();
    auto b = runPile();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].z, b[i].z);
    }
}

TEST_F(PhysicsTest, JointHoldsALimbToItsParentBody) {
    auto* torso = box("torso", {0, 5, 0});
    torso->getComponent<Rigidbody>()->setKinematic(true);
    auto* arm = box("arm", {0, 3.9f, 0}, {0.3f, 1, 0.3f});
    auto* j = arm->addComponent<CharacterJoint>();
    j->connectedBody = torso->getComponent<Rigidbody>();
    j->anchor = {0, 0.6f, 0};
    w.run(2.0f);
    // Hangs from the anchor instead of falling away.
    EXPECT_NEAR(arm->transform().position().y, 3.9f, 0.05f);
    for (int i = 0; i < 100; ++i) {
        torso->transform().translate({0.02f, 0, 0}, Space::World);
        w.step(0.02f);
        Vec3 socket = torso->transform().position() + Vec3{0, -0.5f, 0};
        ASSERT_LT(distance(arm->transform().transformPoint(j->anchor), socket), 0.05f) << i;
    }
}

}  // namespace
