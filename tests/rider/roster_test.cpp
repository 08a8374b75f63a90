/*
 * Seats the rider on three bikes in turn, then drives each into a crate. Every pass builds a fresh
 * world with a manager, a road and a bike, lets a second go by so that the seating settles,
 * measures hands and feet against their targets, and finally checks that the crash detaches the
 * rider. Settings and the game-over flag outlive a world, so they are reset at the top of the
 * pass.
 */
#include <gtest/gtest.h>

#include "bike/BikeAnimation.h"
#include "bike/BikeControl.h"
#include "content/bikes/bikes.h"
#include "content/rider/mount.h"
#include "platform/log.h"
#include "platform/store.h"
#include "ride/Manager.h"

using namespace ls;

// The rider fits each bike of the roster: seated, hands on the grips and feet on the pegs, and
// thrown off by the bike's own probe.
TEST(RosterRider, SeatsOnEveryBikeAndCrashesOnItsProbe) {
    for (int roster : {content::kStarterBike, content::kSuperbike, content::kPoliceBike}) {
        SCOPED_TRACE(roster);
        log::setQuiet(true);
        // An in-memory store keeps the run off settings saved on disk, and clearing it stops one
        // bike's pass from influencing the next.
        SettingsStore::openInMemory();
        SettingsStore::deleteAll();
        Manager::gameOver = false;
        World w;
        w.create("Manager")->addComponent<Manager>();
        auto* road = w.create("road");
        road->tag = "street";
        road->transform().setPosition({0, -0.5f, 0});
        road->addComponent<BoxCollider>(BoxDef{.size = {400, 1, 40}});
        GameObject* bike =
            content::spawnBike(w, roster, {0, content::kRideHeight, 2}, euler(0, 270, 0));
        bike->getComponent<BikeControl>()->activeControl = true;
        BikeAnimation* anim = content::rider::seatRider(*bike);
        ASSERT_NE(anim, nullptr);
        w.run(1.0f);
        ASSERT_TRUE(anim->updateStop);
        GameObject* rider = anim->player.get();
        EXPECT_EQ(bike->getComponent<BikeControl>()->bikeSetting.bikerMan.get(), rider);
        // The first element spells out std::pair so that the type of the whole list can be
        // deduced; the braces after it convert to that type.
        for (auto [bone, target] : {std::pair{"LeftHand", anim->IKPoints.leftHand},
                                    {"RightHand", anim->IKPoints.rightHand},
                                    {"LeftFoot", anim->IKPoints.leftFoot},
                                    {"RightFoot", anim->IKPoints.rightFoot}}) {
            ASSERT_TRUE(target) << bone;
            float gap = distance(rider->transform().findDeep(bone)->position(),
                                 target->transform().position());
            EXPECT_LT(gap, 0.02f) << bone;
        }

        auto* control = bike->getComponent<BikeControl>();
        // 50 / 2.7 is about 18.5 units per second, so the crate 8 units ahead is met in under half
        // a second, well inside the 120 frames (2 s) the loop below allows.
        control->myRigidbody->setVelocity(bike->transform().forward() * (50 / 2.7f));
        control->accelFwd = 1;
        Vec3 ahead = bike->transform().position() + bike->transform().forward() * 8.0f;
        auto* crate = w.create("crate");
        // With a height of 2 and its centre at y = 1, the crate stands exactly on the road, whose
        // top is at y = 0.
        crate->transform().setPosition({ahead.x, 1, ahead.z});
        crate->addComponent<BoxCollider>(BoxDef{.size = {1, 2, 3}});
        for (int i = 0; i < 120 && !control->crash; ++i) w.step(1.0f / 60);
        EXPECT_TRUE(control->crash);
        EXPECT_EQ(rider->transform().parent(), nullptr);
    }
}
