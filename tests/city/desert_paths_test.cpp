// The Desert's scripted vehicles on their paths: the tram shuttles across the road and the
// double bridge's cars drive their decks, before and after a floating-origin shift.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/world/templates.h"
#include "platform/physics.h"
#include "tests/world/fixture.h"
#include "world/instantFinder.h"

using namespace ls;

namespace {

// Records how far a vehicle travels along z and how far it strays from its line, measured from its
// road piece. An origin shift moves both, so the numbers stay comparable. The limits start
// inverted so that the first sample sets both.
struct Track {
    float minZ = 1e9f, maxZ = -1e9f, worstOffRail = 0, worstHeight = 0;
    void see(GameObject& piece, GameObject& mover, float railX, float height) {
        Vec3 local = mover.transform().position() - piece.transform().position();
        minZ = std::min(minZ, local.z);
        maxZ = std::max(maxZ, local.z);
        worstOffRail = std::max(worstOffRail, std::abs(local.x - railX));
        worstHeight = std::max(worstHeight, std::abs(local.y - height));
    }
};

}  // namespace

TEST(DesertPaths, TramAndBridgeCarsKeepToTheirWaysAcrossAnOriginShift) {
    RideFixture f;
    physics::attach(f.w);
    f.road->userCrash = true;  // nothing is cleaned away here
    f.w.create("instantFinder")->addComponent<instantFinder>();
    f.riderAt(-3590);
    const content::RoadPieces& pieces = content::roadPieceTemplates();
    GameObject* tramPiece = f.w.instantiate(pieces.tramWay, {-3700, 0, 0}, kIdentity);
    GameObject* bridge = f.w.instantiate(pieces.bridgeDoubleNew, {-3800, 0, 0}, kIdentity);
    GameObject* tram = &tramPiece->transform().find("tram")->gameObject();
    std::vector<GameObject*> cars;
    for (Transform* c : bridge->transform().children())
        if (c->gameObject().name == "bridge car") cars.push_back(&c->gameObject());
    // Stops here on a wrong count because both cars are indexed below. Their order among the
    // bridge's children matters: the first belongs to x = -12 at height 8.5, the second to x = 12
    // at 11.5.
    ASSERT_EQ(cars.size(), 2u);

    auto ride = [&](float seconds, Track& t, std::array<Track, 2>& c) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            f.w.step(1.0f / 60);
            t.see(*tramPiece, *tram, 0, 0);
            c[0].see(*bridge, *cars[0], -12, 8.5f);
            c[1].see(*bridge, *cars[1], 12, 11.5f);
        }
    };
    Track before;
    std::array<Track, 2> carsBefore;
    // 40 s is 2400 frames, enough for the tram to reach both ends of its way.
    ride(40, before, carsBefore);
    // Platform to platform, across the road.
    EXPECT_LT(before.minZ, -25);
    EXPECT_GT(before.maxZ, 25);
    EXPECT_LT(before.worstOffRail, 0.01f);
    for (auto& c : carsBefore) {
        EXPECT_GT(c.maxZ - c.minZ, 60);
        EXPECT_LT(c.worstOffRail, 0.01f);
        EXPECT_LT(c.worstHeight, 0.01f);
    }

    // The shift, as the bike's frame step runs it.
    f.riderAt(-3590 + 3600);
    // The rider must already be at the new position when the shift runs.
    instantFinder::Instance->StartFind();
    // The piece goes from -3700 to about -110, a move of 3590.
    EXPECT_NEAR(tramPiece->transform().position().x, -100 - 10, 1);

    // Fresh records, so travel from before the shift cannot satisfy the checks after it.
    Track after;
    std::array<Track, 2> carsAfter;
    ride(40, after, carsAfter);
    EXPECT_LT(after.minZ, -25);
    EXPECT_GT(after.maxZ, 25);
    EXPECT_LT(after.worstOffRail, 0.01f) << "the tram stays on its rails in the new coordinates";
    // Compares world positions directly: a tram still following its old nodes would be thousands
    // of units away from its piece.
    EXPECT_LT(std::abs(tram->transform().position().x - tramPiece->transform().position().x),
              0.01f);
    for (auto& c : carsAfter) {
        EXPECT_GT(c.maxZ - c.minZ, 60);
        EXPECT_LT(c.worstOffRail, 0.01f);
    }
}
