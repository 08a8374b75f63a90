/*
 * Checks the flashing police lights and the paths by which touches and keys reach a bike. Touch
 * buttons are wired to the BikeCamera, whose entry points write the BikeControl's inputs, while
 * DesktopControls sits on the camera's object and brings the keyboard to the same inputs.
 * Simulated touches and keys take effect when the world steps, so a press or release is followed
 * by a frame before its result is read. ControlsTest installs input and UI around the camera
 * fixture, and the last test rides the complete rig made by addRideCamera instead of the
 * hand-built scene.
 */
#include <string>

#include "bike/DesktopControls.h"
#include "bike/PoliceLights.h"
#include "content/bikes/bikes.h"
#include "content/ride_camera.h"
#include "content/ui/controls.h"
#include "fixture.h"
#include "frontend/Bindings.h"
#include "platform/device.h"
#include "platform/input.h"
#include "ride/Keys.h"

namespace camtest {
namespace {

TEST(PoliceLights, TenStepsASecondMakeATwelveStepPatternOf1_2Seconds) {
    log::setQuiet(true);
    World w;
    auto* car = w.create("PoliceCar");
    auto* red = w.create("Red", &car->transform());
    auto* blue = w.create("Blue", &car->transform());
    auto* lights = car->addComponent<PoliceLights>();
    // Ten steps a second make a step 0.1 s long, so the twelve letters below last 1.2 s.
    lights->time = 10;
    lights->Redlights = {red};
    lights->Bluelights = {blue};
    // 'R' red, 'B' blue, '.' dark, one letter per 0.1 s step.
    const std::string pattern = "R.R.B.B.....";
    std::string seen;
    // 96 frames of 0.025 s are 2.4 s, which is two full patterns.
    for (int frame = 0; frame < 2 * 48; ++frame) {  // 0.025 s frames: four per step
        w.step(0.025f);
        // Only the first frame of a step is recorded: frames 0, 4, 8 and so on, 24 letters in all.
        if (frame % 4 != 0) continue;
        // The line below would write R if both were lit and so hide a stray blue; this check rules
        // that out.
        EXPECT_FALSE(red->activeSelf() && blue->activeSelf());
        seen += red->activeSelf() ? 'R' : blue->activeSelf() ? 'B' : '.';
    }
    EXPECT_EQ(seen, pattern + pattern);

    // The two patterns are over, so the next frame would open a third one with red. Finding red
    // dark therefore shows that the switch worked, not just that a dark step came up.
    lights->activeLight = false;
    w.step(0.025f);
    EXPECT_FALSE(red->activeSelf());
    EXPECT_FALSE(blue->activeSelf());
}

// The police bike of the roster: dark and silent at the start; its button and E switch the
// lights and the siren; they flash red, dark, red, dark, blue, dark, blue, then four dark steps.
TEST(PoliceBike, ItsButtonAndEFlashTheLightsAndSoundTheSiren) {
    log::setQuiet(true);
    SettingsStore::openInMemory();
    SettingsStore::deleteAll();
    input::reset();
    World w;
    input::install(w);
    GameObject* road = w.create("road");
    // The box is 1 high and centred at -0.5, which puts the road's surface at y = 0, the level
    // that the ride height is measured from.
    road->addComponent<BoxCollider>(BoxDef{.size = {100, 1, 40}});
    road->transform().setPosition({0, -0.5f, 0});
    GameObject* bike =
        content::spawnBike(w, content::kPoliceBike, {0, content::kRideHeight, 0}, euler(0, 270, 0));
    ASSERT_EQ(bike->name, "Motorbike3");
    auto* lights = bike->getComponent<PoliceLights>();
    ASSERT_NE(lights, nullptr);
    GameObject* red = &bike->transform().findDeep("PoliceRed")->gameObject();
    GameObject* blue = &bike->transform().findDeep("PoliceBlue")->gameObject();
    GameObject* cam = w.create("Main Camera");
    auto* camera = cam->addComponent<BikeCamera>();
    // All three slots hold the same bike, so it is the one followed whichever slot the camera
    // picks.
    camera->moto1 = camera->moto2 = camera->moto3 = bike;
    cam->addComponent<DesktopControls>();
    // One frame now lasts exactly one light step, so sample() records a letter per frame and needs
    // no skipping.
    const float step = 1 / lights->time;
    auto sample = [&](int steps) {
        std::string seen;
        for (int i = 0; i < steps; ++i) {
            w.step(step);
            EXPECT_FALSE(red->activeSelf() && blue->activeSelf());
            seen += red->activeSelf() ? 'R' : blue->activeSelf() ? 'B' : '.';
        }
        return seen;
    };
    EXPECT_EQ(sample(12), "............") << "dark until switched on";
    ASSERT_NE(lights->policeAudioSource.get(), nullptr);
    // Silence is checked through mute rather than by whether the source plays; switching on has to
    // clear mute, and switching off has to set it again.
    EXPECT_TRUE(lights->policeAudioSource->mute);

    camera->PoliceLightSwitch();  // the ride screen's police button
    EXPECT_TRUE(lights->activeLight);
    std::string seen = sample(24);
    EXPECT_FALSE(lights->policeAudioSource->mute);
    EXPECT_TRUE(lights->policeAudioSource->isPlaying());
    // The pattern repeats every twelve steps from wherever the first frame caught it.
    const std::string twice = "R.R.B.B.....R.R.B.B.....";
    // The 24 recorded letters may begin at any of the twelve steps, so they are searched for in
    // four patterns laid end to end. A start on step 4, for example, reads
    // B.B.....R.R.B.B.....R.R. and is found at index 4.
    EXPECT_NE((twice + twice).find(seen), std::string::npos) << seen;

    input::simulateKey(input::Key::E, true);  // E switches them off again
    w.step(step);
    input::simulateKey(input::Key::E, false);
    EXPECT_FALSE(lights->activeLight);
    // The release of E falls within these twelve steps too, so a switch that also reacted to the
    // release would show up as a lit step.
    EXPECT_EQ(sample(12), "............");
    EXPECT_TRUE(lights->policeAudioSource->mute);
    // No fixture cleans up after this test. Input state lives outside the World, so it is detached
    // and reset here to keep it from the tests that follow.
    input::uninstall(w);
    input::reset();
}

// Adds touch, keyboard and UI to the camera fixture. The screen has the same 1280 by 720 size as
// the canvas that build() makes, so a button's screen rectangle can be used directly as a touch
// position. TearDown undoes the set-up in reverse: the UI goes first, then input, and the stored
// settings last.
class ControlsTest : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        device::setScreen(1280, 720, 96);
        input::reset();
        input::install(world);
        ui::install(world);
    }
    void TearDown() override {
        ui::uninstall(world);
        input::uninstall(world);
        input::reset();
        CameraWorld::TearDown();
    }
    // Call this after load(), because the buttons are wired to that ride's camera. The frame at
    // the end lets the new canvas and DesktopControls run once before a test asks for a button's
    // position.
    content::BikeControlLayout build(Ride& r) {
        auto* canvas = ui::createCanvas(world, "Canvas", {1280, 720}, 1);
        auto l = content::buildBikeControls(*canvas);
        content::wireBikeControls(l.buttons, *r.camera);
        r.cam->addComponent<DesktopControls>();
        world.step(kFrame);
        return l;
    }
    // The rectangle's x and y are a corner, so half the width and height are added to reach the
    // middle.
    static Vec2 centre(ui::Button* b) {
        Rect s = b->gameObject().getComponent<ui::RectTransform>()->screenRect();
        return {s.x + s.w / 2, s.y + s.h / 2};
    }
};

TEST_F(ControlsTest, EachButtonPressesAndReleasesItsInput) {
    Ride& r = load("Desert");
    auto l = build(r);
    EXPECT_EQ(l.steering->name, "Buttons_Steering");
    EXPECT_EQ(l.arrows->name, "Button_arrows");
    EXPECT_EQ(l.buttons.wheelie->gameObject().name, "ButtonWheelie");
    EXPECT_EQ(l.buttons.handbrake->gameObject().name, "ButtonHandbrake");
    BikeControl& b = *r.control;
    // The getters return float so that the two on/off inputs fit the same table as the pedals and
    // steering, as 1 or 0. No unlock key is stored in this test, yet the handbrake and wheelie
    // buttons must work; only their keys are held back until unlocked.
    struct Case {
        ui::Button* button;
        std::function<float()> read;
        float pressed;
    } cases[] = {
        {l.buttons.gas, [&] { return b.accelFwd; }, 1},
        {l.buttons.brake, [&] { return b.accelBack; }, -1},
        {l.buttons.left, [&] { return b.steerAmount; }, -1},
        {l.buttons.right, [&] { return b.steerAmount; }, 1},
        {l.buttons.handbrake, [&] { return b.brake ? 1.0f : 0.0f; }, 1},
        {l.buttons.wheelie, [&] { return b.shift ? 1.0f : 0.0f; }, 1},
    };
    for (const Case& c : cases) {
        const int finger = input::simulateTouchDown(centre(c.button));
        world.step(kFrame);
        EXPECT_EQ(c.read(), c.pressed) << c.button->gameObject().name;
        // The finger is lifted and the input seen at 0 before the next row. Left and right share
        // steerAmount, so a value left over from one could spoil the other.
        input::simulateTouchUp(finger);
        world.step(kFrame);
        EXPECT_EQ(c.read(), 0) << c.button->gameObject().name;
    }
}

TEST_F(ControlsTest, KeysDriveTheSameInputsAndAnIdleKeyboardLeavesAHeldPedal) {
    // Without these two flags the Space and LeftShift rows of the table below would read 0.
    keys::setFlag(keys::UnlockedWheelie);
    keys::setFlag(keys::UnlockedHandbrake);
    Ride& r = load("Desert");
    auto l = build(r);
    const int finger = input::simulateTouchDown(centre(l.buttons.gas));
    // The keyboard is read in these frames with no key down. If idle keys wrote zero, the finger's
    // 1 would be lost.
    for (int i = 0; i < 3; ++i) world.step(kFrame);
    EXPECT_EQ(r.control->accelFwd, 1) << "the keyboard did not overwrite the finger";
    input::simulateTouchUp(finger);
    world.step(kFrame);
    EXPECT_EQ(r.control->accelFwd, 0);

    struct Case {
        input::Key key;
        std::function<float()> read;
        float pressed;
    } cases[] = {
        {input::Key::W, [&] { return r.control->accelFwd; }, 1},
        {input::Key::UpArrow, [&] { return r.control->accelFwd; }, 1},
        {input::Key::S, [&] { return r.control->accelBack; }, -1},
        {input::Key::DownArrow, [&] { return r.control->accelBack; }, -1},
        {input::Key::A, [&] { return r.control->steerAmount; }, -1},
        {input::Key::RightArrow, [&] { return r.control->steerAmount; }, 1},
        {input::Key::Space, [&] { return r.control->brake ? 1.0f : 0.0f; }, 1},
        {input::Key::LeftShift, [&] { return r.control->shift ? 1.0f : 0.0f; }, 1},
    };
    for (const Case& c : cases) {
        input::simulateKey(c.key, true);
        world.step(kFrame);
        EXPECT_EQ(c.read(), c.pressed) << int(c.key);
        input::simulateKey(c.key, false);
        world.step(kFrame);
        EXPECT_EQ(c.read(), 0) << int(c.key);
    }
    // Space and Shift wait for the milestones that show their buttons, as does the gamepad.
    SettingsStore::deleteKey(keys::UnlockedHandbrake);
    // The flags are removed in the middle of a ride and the keys must stop working on the next
    // press, so the lock has to be looked up while riding and not just when the ride loads.
    SettingsStore::deleteKey(keys::UnlockedWheelie);
    for (input::Key k : {input::Key::Space, input::Key::LeftShift, input::Key::RightShift}) {
        input::simulateKey(k, true);
        world.step(kFrame);
        EXPECT_FALSE(r.control->brake || r.control->shift) << "locked: " << int(k);
        input::simulateKey(k, false);
        world.step(kFrame);
    }
    // Both pedal keys held: each pedal holds its own amount, as with two fingers.
    input::simulateKey(input::Key::W, true);
    input::simulateKey(input::Key::S, true);
    // W and S write separate fields, so 1 and -1 stand side by side instead of cancelling out.
    // Both keys are still down when the test ends, and TearDown's input reset follows.
    world.step(kFrame);
    EXPECT_EQ(r.control->accelFwd, 1);
    EXPECT_EQ(r.control->accelBack, -1);
}

// Steering rebound to J and L: those keys steer, the arrow they replaced no longer does.
TEST_F(ControlsTest, ReboundKeysSteerAndTheReplacedArrowDoesNot) {
    Ride& r = load("Desert");
    build(r);
    // Slot 0 is the one that held the arrow key, so assigning to it replaces the arrow. The change
    // is made after the controls were built and has to count from the next frame.
    bindings::assignKey(bindings::kSteerLeft, 0, input::Key::J);
    bindings::assignKey(bindings::kSteerRight, 0, input::Key::L);
    struct Case {
        input::Key key;
        float steer;
    } cases[] = {{input::Key::J, -1}, {input::Key::L, 1}, {input::Key::LeftArrow, 0}};
    for (const Case& c : cases) {
        input::simulateKey(c.key, true);
        world.step(kFrame);
        EXPECT_EQ(r.control->steerAmount, c.steer) << input::keyName(c.key);
        input::simulateKey(c.key, false);
        // This frame brings the steering back to 0. Without it the LeftArrow row, which expects 0,
        // could read the 1 left by L.
        world.step(kFrame);
    }
}

}  // namespace
}  // namespace camtest

namespace camtest {
namespace {

TEST_F(ControlsTest, TheRigRidesOneBikeWithTouchesAndSwitchesViews) {
    // addRideCamera makes the camera, speedometer and buttons itself, so load() and build() are
    // not used, the ride member stays empty and objects are looked up in the world by name.
    world.registerScene("Rig", 0, [](World& w) {
        auto* bike = w.create("Motorbike1");
        bike->transform().setEulerAngles({0, 270, 0});
        auto* c = bike->addComponent<BikeControl>();
        c->setEnabled(false);
        // A single anchor leaves two views, chase and one mounted, so two switches lead back to
        // the start.
        c->bikeSetting.cameraSwitchView.push_back(w.create("Anchor", &bike->transform()));
        content::addRideCamera(w, *bike);
    });
    world.loadSceneNow("Rig");
    world.step(kFrame);
    auto* control = world.findObjectOfType<BikeControl>(true);
    auto* camera = world.findObjectOfType<BikeCamera>();
    ASSERT_TRUE(control && camera);
    // The bike's own steps are off, so this speed stays as set; 42.7 is cut to 42 in the text.
    control->speed = 42.7f;
    world.step(kFrame);
    EXPECT_EQ(find("BikeSpeedometer")->getComponent<ui::Text>()->text, "42\nKM/H");

    auto centreOf = [](const char* name) { return centre(find(name)->getComponent<ui::Button>()); };
    const int f = input::simulateTouchDown(centreOf("ButtonGas"));
    world.step(kFrame);
    EXPECT_EQ(control->accelFwd, 1);
    input::simulateTouchUp(f);
    world.step(kFrame);
    EXPECT_EQ(control->accelFwd, 0);

    // A full tap, press and release with a frame for each, must switch the view exactly once: a
    // second switch would already be back at view 0.
    const int g = input::simulateTouchDown(centreOf("ButtonCamera"));
    world.step(kFrame);
    input::simulateTouchUp(g);
    world.step(kFrame);
    EXPECT_EQ(camera->Switch, 1);
    EXPECT_FALSE(find("SpeedometerGUI"));  // hidden with the mounted view
    EXPECT_TRUE(SettingsStore::hasKey(keys::Switch_1));

    // C on the keyboard does what the button does: one anchor, so back to the chase view.
    input::simulateKey(input::Key::C, true);
    world.step(kFrame);
    input::simulateKey(input::Key::C, false);
    world.step(kFrame);
    EXPECT_EQ(camera->Switch, 0);
    // find() gives nothing for a hidden object, as the check after the first switch relies on, so
    // a result here means that the speedometer is showing again.
    EXPECT_TRUE(find("SpeedometerGUI"));
    EXPECT_TRUE(SettingsStore::hasKey(keys::Switch_0));
    EXPECT_FALSE(SettingsStore::hasKey(keys::Switch_1));
}

}  // namespace
}  // namespace camtest
