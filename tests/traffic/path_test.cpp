// Path following: flattening, retuning, stops, Repeat, the train's speeds, and a rebuild
// after the nodes have moved.
#include <gtest/gtest.h>

#include <optional>

#include "platform/log.h"
#include "platform/scene.h"
#include "traffic/CarPath.h"
#include "traffic/NodeScript.h"

using namespace ls;

namespace {

// The tests fill this by position, so the field order matters: {{0, 0, 20}, 10, false, false,
// true, 0, 5, 5} is a curve node at z 20 with speed 10, no stop, and entry and exit distances of
// 5.
struct NodeSpec {
    Vec3 at;
    float speed = 10;
    bool stop = false, smooth = false, curve = false;
    float stopTime = 0, entry = 0, exit = 0;
};

// Holds one world with a single mover and its path. The pointers stay null until build() runs, and
// build() appends to nodes without clearing it, so a second call on one fixture would link the new
// nodes to the old ones.
struct PathFixture {
    World w;
    GameObject* mover = nullptr;
    CarPath* path = nullptr;
    std::vector<NodeScript*> nodes;

    PathFixture() { log::setQuiet(true); }

    // Builds the mover at the first node (or at `start`) and its nodes under one parent.
    CarPath* build(const std::vector<NodeSpec>& specs, bool repeat = true,
                   std::optional<Vec3> start = {}) {
        w.beginBuild();
        GameObject* parent = w.create("nodes");
        mover = w.create("mover");
        path = mover->addComponent<CarPath>();
        path->Repeat = repeat;
        path->NodeParent = parent;
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const NodeSpec& s = specs[i];
            GameObject* n = w.create("node" + std::to_string(i), &parent->transform());
            n->transform().setPosition(s.at);
            auto* ns = n->addComponent<NodeScript>();
            ns->Speed = s.speed;
            ns->StopPoint = s.stop;
            ns->SmoothStopping = s.smooth;
            ns->CurvePoint = s.curve;
            ns->StopTime = s.stopTime;
            ns->EntryDistance = s.entry;
            ns->ExitDistance = s.exit;
            ns->Car = mover;
            path->Nodes.push_back(n);
            nodes.push_back(ns);
        }
        // Linking takes a second pass because AftNode points at a node created later. The first
        // node gets no BefNode and the last no AftNode.
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (i > 0) nodes[i]->BefNode = &nodes[i - 1]->gameObject();
            if (i + 1 < nodes.size()) nodes[i]->AftNode = &nodes[i + 1]->gameObject();
        }
        // Runs after the linking and placing, because a curve's start and end lie toward its
        // neighbours.
        for (auto* n : nodes) n->UpdateCurvePoints();
        // An explicit start wins, then the first node's position, then the origin when there are
        // no nodes.
        mover->transform().setPosition(start ? *start : (specs.empty() ? kZero : specs[0].at));
        w.endBuild();
        return path;
    }

    Vec3 at() const { return mover->transform().position(); }
    // A step is 0.02 s, so 50 steps make one second; the step counts in the tests are chosen on
    // that basis.
    void steps(int n) {
        for (int i = 0; i < n; ++i) w.step(0.02f);
    }
};

}  // namespace

TEST(CarPath, OneNodeLogsAndNeverMoves) {
    PathFixture f;
    log::clear();
    // The mover starts 5 units away from the only node, so a move toward it would show.
    f.build({{{5, 0, 0}}}, true, Vec3{0, 0, 0});
    f.steps(100);
    EXPECT_TRUE(log::contains("Too few nodes to follow"));
    EXPECT_TRUE(approx(f.at(), {0, 0, 0}));
    EXPECT_FALSE(f.path->following());
}

TEST(CarPath, CurveNodeGivesItsTurnPointsFromStartToEnd) {
    PathFixture f;
    f.build({{{0, 0, 0}}, {{0, 0, 20}, 10, false, false, true, 0, 5, 5}, {{20, 0, 20}}});
    f.steps(1);
    NodeScript* c = f.nodes[1];
    // One point for the first node, 100 for the curve and one for the last node: the curve takes
    // indexes 1 to 100.
    ASSERT_EQ(f.path->points.size(), 102u);  // the plain nodes give one point each
    EXPECT_TRUE(approx(f.path->points[1], c->CurveStartPoint));
    EXPECT_TRUE(approx(f.path->points[100], c->CurveEndPoint));
    // The entry distance is measured back along the incoming leg, 20 - 5 = 15 on z, and the exit
    // distance forward along the outgoing one, 5 on x.
    EXPECT_TRUE(approx(c->CurveStartPoint, {0, 0, 15}));
    EXPECT_TRUE(approx(c->CurveEndPoint, {5, 0, 20}));
    // Half-way along, the curve is pulled toward the node.
    Vec3 mid = f.path->points[1 + 50];
    EXPECT_GT(mid.x, 0.9f);
    EXPECT_LT(mid.z, 20.0f);
    EXPECT_GT(mid.z, 15.0f);
}

TEST(CarPath, RetuningTable) {
    struct Case {
        float a;
        // The first pair is expected after the first step, the second after RecalculatePath. They
        // differ only for 60 and 150, where the rebuild gives a larger threshold: 1.55 instead of
        // 1.35, and 1.95 instead of 1.55.
        float rotStart, thrStart, rotRebuild, thrRebuild;
    };
    // -1: as set on the mover (50, 0.25).
    const Case cases[] = {
        {5, 30, 0.35f, 30, 0.35f},    {15, 50, 0.25f, 50, 0.25f},    {30, 100, 0.95f, 100, 0.95f},
        {60, 120, 1.35f, 120, 1.55f}, {150, 150, 1.55f, 150, 1.95f}, {250, 250, 2.75f, 250, 2.75f},
        {300, 350, 2.5f, 350, 2.5f},  {12, 50, 0.25f, 50, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        PathFixture f;
        f.build({{{0, 0, 0}, c.a}, {{0, 0, 500}, c.a}});
        f.steps(1);
        EXPECT_FLOAT_EQ(f.path->RotationSpeed, c.rotStart);
        EXPECT_FLOAT_EQ(f.path->NodeThreshold, c.thrStart);
        // Puts the starting values back, so that the rebuild has to retune by itself and cannot
        // pass on results left from the first step. Speeds 12 and 15 are expected to leave these
        // values alone.
        f.path->RotationSpeed = 50;
        f.path->NodeThreshold = 0.25f;
        f.path->RecalculatePath();
        EXPECT_FLOAT_EQ(f.path->RotationSpeed, c.rotRebuild);
        EXPECT_FLOAT_EQ(f.path->NodeThreshold, c.thrRebuild);
    }
}

TEST(CarPath, WithoutRepeatStaysAtTheLastPoint) {
    PathFixture f;
    f.build({{{0, 0, 0}, 10}, {{0, 0, 10}, 10}, {{10, 0, 10}, 10}}, false);
    // The path is 20 units long at 10 per second, about 2 s; 6 s leaves ample time for a wrong
    // second lap to show.
    f.steps(300);
    EXPECT_LT(distance(f.at(), {10, 0, 10}), 0.5f);
    EXPECT_FALSE(f.path->following());
    // Facing along the last leg (+x).
    EXPECT_GT(f.mover->transform().forward().x, 0.95f);
}

TEST(CarPath, WithRepeatGoesBackToTheFirstPointAndAround) {
    PathFixture f;
    f.build({{{0, 0, 0}, 10}, {{0, 0, 10}, 10}, {{10, 0, 10}, 10}}, true);
    // Round the triangle: 10 + 10 + 14.1 units at 10 per second.
    bool reachedEnd = false, backAtStart = false, pastStartAgain = false;
    // 8 s is enough for two laps of about 3.4 s.
    for (int i = 0; i < 400; ++i) {
        f.steps(1);
        if (distance(f.at(), {10, 0, 10}) < 0.5f) reachedEnd = true;
        // The flags build on one another because the mover begins at the first point: being there
        // counts only after the end was reached, and the middle node counts only after that
        // return.
        if (reachedEnd && distance(f.at(), {0, 0, 0}) < 0.5f) backAtStart = true;
        if (backAtStart && distance(f.at(), {0, 0, 10}) < 0.5f) pastStartAgain = true;
    }
    EXPECT_TRUE(reachedEnd);
    EXPECT_TRUE(backAtStart);
    EXPECT_TRUE(pastStartAgain);
    EXPECT_TRUE(f.path->following());
}

TEST(CarPath, StopNodeWaitsItsStopTime) {
    PathFixture f;
    f.build({{{0, 0, 0}, 10}, {{0, 0, 10}, 10, true, false, false, 2.0f}, {{0, 0, 30}, 10}}, false);
    f.steps(60);  // 1.2 s: at the stop node
    Vec3 atStop = f.at();
    EXPECT_LT(distance(atStop, {0, 0, 10}), 0.5f);
    f.steps(80);  // arrived at about 1 s: 1.8 s later it still waits
    EXPECT_TRUE(approx(f.at(), atStop));
    // Now at 3.6 s. The wait ends at about 3 s, which leaves some 0.6 s of travel, well beyond the
    // 1 unit asked for.
    f.steps(40);
    EXPECT_GT(f.at().z, 11.0f);
}

TEST(CarPath, SmoothStopSlowsDownAndSmoothStartPullsAwayAtTwo) {
    PathFixture f;
    f.build({{{0, 0, 0}, 10}, {{0, 0, 40}, 10, true, true, false, 1.0f}, {{0, 0, 80}, 10}}, false);
    // Measuring costs a step: the world advances 0.02 s on each call, which the step counts below
    // have to include.
    auto speed = [&] {
        Vec3 a = f.at();
        f.steps(1);
        return distance(a, f.at()) / 0.02f;
    };
    f.steps(5);
    float early = speed();
    f.steps(250);  // past half-way
    float late = speed();
    // The expected speed is 10 scaled by the share of the 40-unit leg still ahead. Five steps and
    // the measuring one cover about 1.2 units, giving 9.7.
    EXPECT_NEAR(early, 10.0f * (1 - 1.2f / 40), 0.6f);
    EXPECT_LT(late, early * 0.6f);
    EXPECT_GT(late, 0.0f);
    // Arrives, waits, then leaves at about 2 and gets faster.
    int guard = 0;
    while (distance(f.at(), {0, 0, 40}) > f.path->NodeThreshold && guard++ < 5000) f.steps(1);
    // The approach keeps slowing down, so the loop is capped at 5000 steps, or 100 s; reaching the
    // cap fails here instead of hanging.
    ASSERT_LT(guard, 5000);
    f.steps(51);  // the wait of 1 s
    float first = 0;
    // Skips up to 10 steps in which the mover still stands, so the exact frame on which the wait
    // ends does not matter.
    for (int i = 0; i < 10 && first == 0; ++i) first = speed();
    EXPECT_NEAR(first, 2.0f, 0.3f);
    f.steps(300);
    EXPECT_GT(speed(), 4.0f);
    // The node speeds are back as they were.
    EXPECT_FLOAT_EQ(f.path->NodesProperties[1].Speed, 10);
}

TEST(CarPath, TrainSpeedsApplyOnlyWithASingleSpeed) {
    PathFixture f;
    f.build({{{0, 0, 0}, 15}, {{0, 0, 500}, 15}});
    f.steps(1);
    f.path->TrainStart_CarPath();
    EXPECT_FLOAT_EQ(f.path->NodesProperties[1].Speed, 15);

    // Same speeds as before, but with the single speed switched on ahead of the first step; only
    // now do the train calls replace the node speeds.
    PathFixture g;
    g.build({{{0, 0, 0}, 15}, {{0, 0, 500}, 15}});
    g.path->SingleSpeedForAllNodes = true;
    g.path->SingleSpeed = 15;
    g.steps(1);
    g.path->TrainStart_CarPath();
    for (auto& n : g.path->NodesProperties) EXPECT_FLOAT_EQ(n.Speed, 8);
    float z = g.at().z;
    // Over 50 steps, one second, the distance travelled equals the speed, so 8 and later 0.01 can
    // be compared directly.
    g.steps(50);
    EXPECT_NEAR(g.at().z - z, 8.0f, 0.05f);
    g.path->TrainStop_CarPath();
    for (auto& n : g.path->NodesProperties) EXPECT_FLOAT_EQ(n.Speed, 0.01f);
    z = g.at().z;
    g.steps(50);
    EXPECT_NEAR(g.at().z - z, 0.01f, 0.001f);
    EXPECT_TRUE(g.path->following());  // standing, not stopped
}

TEST(CarPath, StopCarPathStopsForGood) {
    PathFixture f;
    f.build({{{0, 0, 0}, 10}, {{0, 0, 100}, 10}});
    f.steps(10);
    // Only about 2 of the 100 units are done and Repeat is on by default, so nothing but this call
    // can hold the mover still.
    f.path->StopCarPath();
    Vec3 here = f.at();
    f.steps(100);
    EXPECT_TRUE(approx(f.at(), here));
}

TEST(CarPath, RecalculateFollowsTheNodesWhereTheyNowAre) {
    PathFixture f;
    f.build({{{0, 0, 0}, 10}, {{0, 0, 20}, 10, false, false, true, 0, 4, 4}, {{20, 0, 20}, 10}});
    f.steps(30);
    // Everything moves 3600 along x, as a shifted road piece does.
    for (auto* n : f.nodes) n->transform().translate({3600, 0, 0}, Space::World);
    f.mover->transform().translate({3600, 0, 0}, Space::World);
    // The method is reached by its name as text, so renaming it means changing this string. The
    // points are checked with no step in between: the rebuild must be finished when the call
    // returns.
    f.mover->sendMessage("RecalculatePath");
    // Points kept from before the move would have x between 0 and 20.
    for (const Vec3& p : f.path->points) EXPECT_GT(p.x, 3599.0f);
    f.steps(200);
    EXPECT_GT(f.at().x, 3599.0f);
    EXPECT_LT(distance(f.at(), {3620, 0, 20}), 25.0f);
}
