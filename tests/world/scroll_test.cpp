/*
 * Checks how the road scroller turns a bike's speed and heading into a texture offset and
 * class-wide speed figures. ScrollFixture builds a world with three bikes and one scroller, and
 * each table case makes a fresh fixture so that no offset carries over. The tests set up the
 * bikes, step the world, then read the material and the static values.
 */
#include <gtest/gtest.h>

#include "bike/BikeControl.h"
#include "fixture.h"
#include "platform/render.h"
#include "ride/Keys.h"
#include "world/ScrollTexture.h"

using namespace ls;

namespace {
struct ScrollFixture : RideFixture {
    ScrollTexture* scroll = nullptr;
    GameObject* motos[3] = {};
    MaterialRef road = Material::make({1, 1, 1, 1});
    explicit ScrollFixture(int selectedCar) {
        // Stored before the scroller is created, so the choice is in place whenever the scroller
        // reads it.
        SettingsStore::setInt(keys::selectedCar, selectedCar);
        for (int i = 0; i < 3; ++i) {
            motos[i] = w.create("Motorbike" + std::to_string(i + 1));
            motos[i]->addComponent<BikeControl>()->speed = 10.0f * (i + 1);
        }
        scroll = w.create("scroller")->addComponent<ScrollTexture>();
        scroll->moto1 = motos[0];
        scroll->moto2 = motos[1];
        scroll->moto3 = motos[2];
        scroll->targetObject = motos[0];
        road->mainTextureOffset = {0, 0.25f};
        scroll->materials = {road};
        // The flag is static and outlives a fixture, so a value left by an earlier test is cleared
        // here.
        ScrollTexture::stopScrollCrash = false;
    }
};
}  // namespace

TEST(ScrollTexture, SelectedCarPicksTheBikeWhoseSpeedIsPublished) {
    struct Case {
        int selected;
        float speed;
    } cases[] = {{0, 20}, {1, 10}, {2, 30}, {7, 10}};  // 0 rides the second bike; others keep
    for (const auto& c : cases) {
        ScrollFixture f(c.selected);
        f.w.step(1.0f / 60);
        EXPECT_FLOAT_EQ(ScrollTexture::bikeSpeedScroll, c.speed) << c.selected;
    }
}

TEST(ScrollTexture, RoadScrollsWithTheHeadingAndStopsWhenCrashed) {
    // Headings on both sides of the limits pin the bands: 201 to 339 moves the offset up, 21 to
    // 159 moves it down, and 199.5 or 19.5 leaves it alone.
    struct Case {
        float heading;
        float direction;
    } cases[] = {{270, 1}, {201, 1},  {339, 1}, {199.5f, 0}, {340.5f, 0}, {90, -1},
                 {21, -1}, {159, -1}, {0, 0},   {180, 0},    {19.5f, 0},  {160.5f, 0}};
    for (const auto& c : cases) {
        ScrollFixture f(1);
        f.motos[0]->getComponent<BikeControl>()->speed = 80;
        f.motos[0]->transform().setEulerAngles({0, c.heading, 0});
        f.w.step(0.25f);
        // 80 x 0.025 x 0.25 s = 0.5 of offset.
        float step = 80 * 0.025f * 0.25f;
        EXPECT_NEAR(f.road->mainTextureOffset.x, c.direction * step, 1e-4f) << c.heading;
        EXPECT_FLOAT_EQ(f.road->mainTextureOffset.y, 0.25f);
        EXPECT_FLOAT_EQ(ScrollTexture::scrollSpeed, step);
        EXPECT_FLOAT_EQ(ScrollTexture::bikeSpeedScrollScore, 80);
    }
    ScrollFixture f(1);
    f.motos[0]->transform().setEulerAngles({0, 270, 0});
    f.w.step(0.25f);
    float before = f.road->mainTextureOffset.x;
    ScrollTexture::stopScrollCrash = true;
    f.w.step(0.25f);
    EXPECT_FLOAT_EQ(f.road->mainTextureOffset.x, before);
    EXPECT_FLOAT_EQ(ScrollTexture::bikeSpeedScrollScore, 0) << "speed 10 is not above 50";
    ScrollTexture::stopScrollCrash = false;
}
