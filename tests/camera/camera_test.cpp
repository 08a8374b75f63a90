/*
 * Checks how BikeCamera frames, labels and steers a ride, by loading a small scene and reading the
 * result back after single frames. A typical test calls load(), which already runs the first
 * frame, then sets speed, gear or crash on the switched-off BikeControl, steps the world once and
 * looks at the lens, the camera's transform or the texts. Choices that shape the start of a ride,
 * such as the stored camera view, have to be written to SettingsStore before load(). Tables that
 * reload per row clear the store first, so that one row's choice does not reach the next.
 */
#include <cmath>

#include "fixture.h"
#include "platform/input.h"
#include "ride/Keys.h"

namespace camtest {
namespace {

TEST_F(CameraWorld, FieldOfViewWidensWithSpeedBetween60And90UnlessMotionIsReduced) {
    struct Case {
        float speed, fov;
    } cases[] = {{0, 60}, {100, 70}, {299, 89.9f}, {300, 90}, {1000, 90}};
    // The rows add a tenth of the speed to 60 and stop at 90: 100 gives 60 + 10 = 70, 299 gives
    // 89.9, and 1000 gives the same 90 as 300.
    Ride& r = load("Desert");
    for (const Case& c : cases) {
        r.control->speed = c.speed;
        world.step(kFrame);
        EXPECT_NEAR(r.lens->fieldOfView, c.fov, 1e-3) << "speed " << c.speed;
    }
    // Reduced motion: no zoom with speed.
    SettingsStore::setInt(keys::reducedMotion, 1);
    // Speed 300 gave 90 in the table, so 60 here can only come from the setting. It was written
    // after load(), so the camera has to notice it during a running ride.
    r.control->speed = 300;
    world.step(kFrame);
    EXPECT_NEAR(r.lens->fieldOfView, 60, 1e-3);
    SettingsStore::deleteKey(keys::reducedMotion);
}

TEST_F(CameraWorld, PutsATurnedBikeBackOnItsLaneOnlyWhereTheRulesSay) {
    struct Case {
        const char* scene;
        int view;
        float yaw, speed, y;
        bool putBack;
    } cases[] = {
        {"Desert", 0, 330, 10, 0, true},      // turned right, slow
        {"Desert", 0, 200, 10, 0, true},      // turned left, slow
        {"Desert", 0, 330, 60, 0, false},     // fast on the ground
        {"Desert", 0, 330, 60, 2, true},      // in the air, chase view
        {"Desert", 0, 300, 10, 0, false},     // within 40 degrees
        {"Desert", 1, 330, 10, 0, true},      // mounted view, slow
        {"Desert", 1, 330, 60, 2, false},     // mounted view ignores the air
        {"A_MainMap", 0, 330, 10, 0, false},  // never on the city map
        {"A_MainMap", 1, 200, 10, 2, false},
    };
    // The start differs from the bike's place in x, y and z, so the check below can tell which
    // coordinates were kept and which were taken from the start.
    const Vec3 start{12, 0.5f, -2};
    for (const Case& c : cases) {
        SettingsStore::deleteAll();
        // The view is stored before load() because the camera takes its starting view from the
        // store.
        if (c.view == 1) keys::chooseCameraView(keys::Switch_1);
        const Vec3 at{-140, c.y, 5};
        // The put-back happens within the first frame that load() runs, so the results are read
        // without a further step. The road runs along yaw 270: 330 is 60 degrees off and 200 is 70
        // off, both beyond the limit of 40, while 300 is only 30 off.
        Ride& r = load(c.scene, at, start, c.yaw, c.speed);
        const Vec3 p = r.bike->transform().position();
        const float yaw = r.bike->transform().eulerAngles().y;
        SCOPED_TRACE(std::string(c.scene) + " view " + std::to_string(c.view) + " yaw " +
                     std::to_string(c.yaw) + " speed " + std::to_string(c.speed));
        // The chase view sounds the put-back; the mounted views put back in silence.
        const int sounded =
            r.camera->audioSourceCam ? r.camera->audioSourceCam->oneShotsPlaying() : -1;
        // A missing audio source gives -1, which matches neither 1 nor 0, so it fails in every row
        // instead of passing as silence.
        EXPECT_EQ(sounded, c.putBack && c.view == 0 ? 1 : 0);
        if (c.putBack) {
            // Kept x, the start's height and lane, facing the road.
            EXPECT_TRUE(approx(p, Vec3{at.x, start.y, start.z})) << p.x << " " << p.y << " " << p.z;
            EXPECT_NEAR(yaw, 270, 1e-2);
        } else {
            // BikeControl is switched off, so nothing but the camera's rule could have moved or
            // turned the bike here.
            EXPECT_TRUE(approx(p, at));
            EXPECT_NEAR(yaw, c.yaw, 1e-2);
        }
    }
}

TEST_F(CameraWorld, ChaseCameraSitsBehindAndDropsOnHighJumpsOutsideTheCity) {
    // The wanted height is the bike's y plus 1, plus the rise of a 5 unit arm at the 20 degree
    // pitch that load() gives the camera, about 1.71. That makes 2.71 on the ground; at y 6 it is
    // 5.71 in the desert, where 3 is taken off, and 8.71 on the city map.
    struct Case {
        const char* scene;
        float y, wantCamY;
    } cases[] = {{"Desert", 0, 1 + 5 * std::sin(20 * kDeg2Rad)},
                 {"Desert", 6, 6 + (1 - 3) + 5 * std::sin(20 * kDeg2Rad)},
                 {"A_MainMap", 6, 6 + 1 + 5 * std::sin(20 * kDeg2Rad)}};
    for (const Case& c : cases) {
        Ride& r = load(c.scene, {-50, c.y, 2});
        r.control->speed = 80;
        world.step(kFrame);
        const Vec3 cam = r.cam->transform().position();
        EXPECT_NEAR(cam.y, c.wantCamY, 1e-3) << c.scene << " y " << c.y;
        EXPECT_GT(cam.x, -50) << "behind a bike riding toward -x";
    }
}

TEST_F(CameraWorld, OnlyChaseAgainstMountedIsRemembered) {
    Ride& r = load("Desert");
    ASSERT_EQ(r.camera->Switch, 0);
    EXPECT_TRUE(r.speedometer->activeSelf());
    // Two mounted views make the cycle 0, 1, 2, 0. Both mounted views store the same key, and
    // storing one key removes the other. The list ends on view 2 on purpose, for the reload below.
    const struct {
        int view;
        bool speedometer;
        const char* stored;
        const char* absent;
    } steps[] = {{1, false, keys::Switch_1, keys::Switch_0},
                 {2, false, keys::Switch_1, keys::Switch_0},
                 {0, true, keys::Switch_0, keys::Switch_1},
                 {1, false, keys::Switch_1, keys::Switch_0},
                 {2, false, keys::Switch_1, keys::Switch_0}};
    for (const auto& s : steps) {
        r.camera->CameraSwitch();
        EXPECT_EQ(r.camera->Switch, s.view);
        EXPECT_EQ(r.speedometer->activeSelf(), s.speedometer);
        EXPECT_TRUE(SettingsStore::hasKey(s.stored));
        EXPECT_FALSE(SettingsStore::hasKey(s.absent));
    }
    // Left in mounted view 2: the next ride starts in the first mounted view.
    Ride& next = load("Desert");
    // Since view 2 was stored only as "mounted", it comes back as view 1. load() returns the
    // fixture's single Ride, so r refers to the new ride from here on as well.
    EXPECT_EQ(next.camera->Switch, 1);
    EXPECT_FALSE(next.speedometer->activeSelf());
}

TEST_F(CameraWorld, MountedViewTakesTheAnchorsPlace) {
    keys::chooseCameraView(keys::Switch_1);
    Ride& r = load("Desert", {-30, 0, 2});
    r.control->speed = 80;
    world.step(kFrame);
    // The first anchor hangs 1.2 above the bike with no sideways or forward offset, so the bike's
    // yaw does not enter the sum.
    EXPECT_TRUE(approx(r.cam->transform().position(), Vec3{-30, 1.2f, 2}));
}

TEST_F(CameraWorld, SpeedAndGearTexts) {
    struct Case {
        bool mph;
        int gear;
        float speed;
        const char* speedText;
        const char* gearText;  // the text before the frame is "3"
    } cases[] = {
        {false, 2, 100.9f, "100\nKM/H", "2"}, {true, 2, 100, "62\nMPH", "2"},
        {false, 0, 5, "5\nKM/H", "3"},  // reversing above speed 1: unchanged
        {false, 0, 1, "1\nKM/H", "N"},        {false, 1, 0.5f, "0\nKM/H", "N"},
    };
    for (const Case& c : cases) {
        SettingsStore::deleteAll();
        if (c.mph) keys::chooseUnits(keys::MPH);
        Ride& r = load("Desert");
        // Set after load(), whose own frame could have rewritten it; a "3" that is still there
        // after the step means that the frame left the gear text alone. Speeds are cut, not
        // rounded: 100.9 shows 100, and 100 km/h, about 62.1 mph, shows 62.
        r.gearText->text = "3";
        r.control->currentGear = c.gear;
        r.control->speed = c.speed;
        world.step(kFrame);
        EXPECT_EQ(r.speedText->text, c.speedText);
        EXPECT_EQ(r.gearText->text, c.gearText) << "gear " << c.gear << " speed " << c.speed;
    }
}

TEST_F(CameraWorld, CrashViewWatchesTheRiderAndTheRestoreResetsTheCamera) {
    Ride& r = load("Desert", {-20, 0, 2});
    auto* rider = world.create("Rider");
    // The rider lies ahead of the bike and 2 units to its side, so a view straight down the road
    // does not count as watching him.
    rider->transform().setPosition({-25, 0.3f, 4});
    r.camera->BikerMan = rider;
    r.control->speed = 40;
    world.step(kFrame);
    // Copied before the crash, so the last check compares with the rotation the ride began with.
    const Quat startRot = r.camera->camStartRot;
    r.control->crash = true;
    const Vec3 before = r.cam->transform().position();
    world.step(kFrame);
    // load() set this flag to true, so false shows that the crash frame cleared it; the frame
    // after the crash ends sets it again.
    EXPECT_FALSE(r.control->startCamRestart);
    EXPECT_TRUE(approx(r.cam->transform().position(), before)) << "the camera stays put";
    const Vec3 toRider = normalized(rider->transform().position() - before);
    // A dot product above 0.999 allows an error of about 2.6 degrees.
    EXPECT_GT(dot(r.cam->transform().forward(), toRider), 0.999f);

    r.control->crash = false;
    world.step(kFrame);
    EXPECT_TRUE(r.control->startCamRestart);
    EXPECT_LT(angle(r.cam->transform().rotation(), startRot), 1e-2);
    EXPECT_NEAR(r.cam->transform().position().z, r.camera->camStartPosZ, 1e-4);
}

TEST_F(CameraWorld, EntryPointsWriteTheFollowedBikesInputs) {
    Ride& r = load("Desert");
    // No frame is stepped between the calls and the checks: the entry points write straight into
    // the bike's fields. Back and left are negative, forward and right positive.
    r.camera->BikeAccelForward(1);
    r.camera->BikeAccelBack(-1);
    r.camera->BikeSteer(-1);
    r.camera->BikeHandBrake(true);
    r.camera->BikeShift(true);
    EXPECT_EQ(r.control->accelFwd, 1);
    EXPECT_EQ(r.control->accelBack, -1);
    EXPECT_EQ(r.control->steerAmount, -1);
    EXPECT_TRUE(r.control->brake);
    EXPECT_TRUE(r.control->shift);
}

}  // namespace
}  // namespace camtest
